#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace stunt::testing {
namespace {

namespace fs = std::filesystem;

std::string RunningTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "test";
    return std::string(info->test_suite_name()) + "." + info->name();
}

fs::path Root() {
    const char* base = std::getenv("STUNT_TEST_TMP");
    return (base && *base) ? fs::path(base) : fs::temp_directory_path();
}

}  // namespace

ScratchDir::ScratchDir() : ScratchDir(RunningTestName()) {}

ScratchDir::ScratchDir(std::string_view name) {
    static std::atomic<int> made = 0;
    std::string leaf =
        std::string(name) + "." + std::to_string(::getpid()) + "." + std::to_string(++made);
    // Parameterised tests' names hold a slash; the folder stays one level deep.
    for (char& c : leaf) {
        if (c == '/') c = '_';
    }
    path_ = Root() / leaf;
    fs::remove_all(path_);  // a killed run's folder whose process id came round again
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

}  // namespace stunt::testing

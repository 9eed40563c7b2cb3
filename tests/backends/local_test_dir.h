/*
 * Gives a running test its own empty folder, named after the test, the process and a counter, and
 * deletes it when the object goes.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace stunt::backends::testing {

// A fresh folder per test under $STUNT_TEST_TMP (else the system's temp folder), removed after.
class TestDir {
  public:
    TestDir() {
        const char* base = std::getenv("STUNT_TEST_TMP");
        std::filesystem::path root =
            (base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        // This is null outside a running test, so the object must be created inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        static int made = 0;
        std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." +
                           std::to_string(::getpid()) + "." + std::to_string(++made);
        // Names of parameterized tests contain slashes, which would otherwise turn into nested
        // folders.
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = root / "backends" / name;
        // An earlier process with the same id may have left a folder of this name.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace stunt::backends::testing

#include "support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace stunt::testing {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view name) {
    const char* base = std::getenv("STUNT_TEST_TMP");
    const fs::path root = (base && *base) ? fs::path(base) : fs::temp_directory_path();
    path_ = root / (std::string(name) + "." + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const std::string& input, const ScratchDir& dir) {
    const fs::path in = dir.path() / "program.stdin";
    const fs::path out = dir.path() / "program.stdout";
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> words = args;
    words.insert(words.begin(), program.string());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream answers(out, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(answers), std::istreambuf_iterator<char>());
    return run;
}

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

}  // namespace stunt::testing

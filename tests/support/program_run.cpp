/*
 * Runs a separate program for a test and collects its exit status and output. RunProgram puts the
 * three standard streams in files, SpawnProgram starts the child with a rewritten environment, and
 * the files are read back after the child has ended. Using files means a child can write any
 * amount before anyone reads, where a full pipe would block it. JsonLines then turns such output
 * into values.
 */
#include "support/program_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace stunt::testing {

namespace fs = std::filesystem;

namespace {

// This process's environment with the user's folders moved into `dir` and `overrides` applied.
std::vector<std::string> ChildEnvironment(const ScratchDir& dir,
                                          const std::vector<std::string>& overrides) {
    // The folders are created in advance, so a program that expects its data or settings folder to
    // exist finds it.
    const fs::path home = dir.path() / "home";
    for (const char* folder : {".local/share", ".config", ".cache"})
        fs::create_directories(home / folder);
    std::vector<std::string> changes = {"HOME=" + home.string(),
                                        "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                        "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                        "XDG_CACHE_HOME=" + (home / ".cache").string()};
    // Overrides go last, so one that names HOME replaces the scratch value set above.
    changes.insert(changes.end(), overrides.begin(), overrides.end());
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable)
        result.emplace_back(*variable);
    for (const std::string& change : changes) {
        // The name keeps its equals sign, so "HOME=" removes HOME but leaves a variable such as
        // HOMEPAGE alone. Each change must contain that sign: without it the name would be empty
        // and match every variable.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(result, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
        result.push_back(change);
    }
    return result;
}

// The result points into `words`, which must stay alive and unchanged while it is used. The
// closing null marks the end of the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t SpawnProgram(const fs::path& program, const std::vector<std::string>& args,
                   const posix_spawn_file_actions_t& files, const ScratchDir& dir,
                   const std::vector<std::string>& environment) {
    std::vector<std::string> words = args;
    // By convention the first argument is the program itself, so the caller's list starts at
    // argv[1].
    words.insert(words.begin(), program.string());
    std::vector<char*> argv = Pointers(words);
    std::vector<std::string> variables = ChildEnvironment(dir, environment);
    std::vector<char*> envp = Pointers(variables);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, so any value other than zero
    // means that no child was started.
    if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& args,
                      const std::string& input, const ScratchDir& dir,
                      const std::vector<std::string>& environment) {
    const fs::path in = dir.path() / "program.stdin";
    const fs::path out = dir.path() / "program.stdout";
    const fs::path err = dir.path() / "program.stderr";
    // The temporary stream closes at the end of this statement, so the input is fully written
    // before the child opens the file.
    std::ofstream(in, std::ios::binary) << input;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    // The names are fixed, so a second run in the same folder reuses the files; truncating them
    // keeps the earlier output out of the new result.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = SpawnProgram(program, args, files, dir, environment);
    ProgramRun run;
    if (pid > 0) {
        int status = 0;
        // The output is complete only once the child has ended, so this wait has to come before
        // the files are read.
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status and is reported as -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream answers(out, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(answers), std::istreambuf_iterator<char>());
    std::ifstream errors(err, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    std::cerr << run.errors;
    return run;
}

// Parsing runs with exceptions turned off, so a bad or blank line still takes its place in the
// list and later lines keep their index. A final newline adds no extra entry.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

}  // namespace stunt::testing

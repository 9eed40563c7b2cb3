#pragma once

#include <spawn.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace stunt::testing {

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it could not start or did not exit
    std::string output;
    std::string errors;  // standard error, also passed on to this test's own
};

// Runs `program` with an argument vector (never a shell), `input` on its standard input and
// its standard output and standard error kept; the files for them live in `dir`. The program
// never sees the real home folder: HOME and the desktop's data, settings and cache folders
// point into `dir`, unless `environment` ("NAME=value" each, after those) says otherwise.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::string& input, const ScratchDir& dir,
                      const std::vector<std::string>& environment = {});

// Starts `program` as RunProgram does (argument vector, the user's folders moved into `dir`)
// with the given standard streams; the child's id, or -1 when it could not start.
pid_t SpawnProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const posix_spawn_file_actions_t& files, const ScratchDir& dir,
                   const std::vector<std::string>& environment = {});

// One JSON value per line of `text` (a discarded value where a line is not JSON), as the
// automation answers.
std::vector<nlohmann::json> JsonLines(const std::string& text);

}  // namespace stunt::testing

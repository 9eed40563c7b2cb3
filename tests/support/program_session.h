#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace stunt::testing {

class ScratchDir;

// The built program run as a conversation: one command line in, its one answer line out, so a
// test can wait on the outside world (a download on another thread) between commands.
class ProgramSession {
  public:
    // The user's folders of the program are moved into `dir`, as RunProgram does.
    ProgramSession(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const ScratchDir& dir);
    ~ProgramSession();  // closes the program's input and waits for it to end
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // The answer to `line`; a discarded value when the program gave none within 60 seconds.
    nlohmann::json Ask(const std::string& line);
    // Ends the input and waits; the exit status, or -1.
    int Finish();

  private:
    std::string ReadLine();

    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    std::string buffered_;
};

}  // namespace stunt::testing

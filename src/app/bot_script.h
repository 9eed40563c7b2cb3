#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/automation.h"

namespace stunt::platform {
class Engine;
}

namespace stunt::app {

// What the bot does, said as automation commands: each action runs through the same
// Automation a script talks to, and is written to the record (when there is one) so that
// `stunt automate` fed the record does exactly the same. Runs of `frames` are merged into one
// line. Queries run unrecorded, or recorded with the answer they must get on a replay.
class BotScript {
  public:
    // `record` may be null: then nothing is written.
    BotScript(platform::Engine& engine, std::ostream* record);
    ~BotScript();
    BotScript(const BotScript&) = delete;
    BotScript& operator=(const BotScript&) = delete;

    // Runs and records an action; its answer as the automation gives it (it may say it failed).
    nlohmann::json Do(std::string_view command);
    // Runs a query that a replay need not repeat.
    nlohmann::json Ask(std::string_view command);
    // Runs a query and records it with its answer, for a replay to compare.
    nlohmann::json Check(std::string_view command);
    void Frames(long count);
    // Runs and records `drive` with these inputs, as Do would, without building its answer or
    // (unrecorded) its line; false when the automation refused it.
    bool Drive(float throttle, float steer, float brake, float handbrake);
    // Whole frames that cover `seconds` at the automation's frame rate.
    long FramesFor(double seconds) const { return automation_.FramesFor(seconds); }
    void Note(std::string_view text);  // a comment line in the record
    // Writes out the merged frames and "quit"; nothing may be done after it.
    void Finish();

  private:
    void FlushFrames();
    void Write(std::string_view line);

    Automation automation_;
    std::ostream* record_;
    long pending_frames_ = 0;
};

// Whether an answer of the automation says that its command succeeded.
bool Succeeded(const nlohmann::json& answer);

// The prefix of the record comment that holds the answer the next line must get.
inline constexpr std::string_view kExpectPrefix = "# expect ";

}  // namespace stunt::app

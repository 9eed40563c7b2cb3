#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/command_args.h"
#include "platform/scene/time.h"

namespace stunt::platform {
class Engine;
class GameObject;
class VehicleController;
}  // namespace stunt::platform

namespace stunt::app {

// The line protocol through which a script plays the game as a person taps it: one command
// line in, one JSON object out ({"ok":true,...} or {"ok":false,"error":"..."}). It owns
// nothing of the game; the caller installs the services and loads the scenes. The commands
// are described in docs/automation.md.
//
// Input is untrusted: a malformed line is answered with an error and changes nothing.
class Automation {
  public:
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr int kDefaultFps = 60;
    static constexpr int kMinFps = platform::Time::kMinFramesPerSecond;
    static constexpr int kMaxFps = 1000;
    static constexpr long kMaxFrames = 1000000;
    static constexpr double kMaxSeconds = 100000;

    explicit Automation(platform::Engine& engine) : engine_(engine) {}

    using Reply = nlohmann::json;

    // Runs one command and returns its answer as one line of JSON (without the newline).
    std::string Execute(std::string_view line);
    // The same answer as a value, for a caller in this process (the bot).
    Reply Answer(std::string_view line) { return Run(line); }
    // An answer as the line Execute gives.
    static std::string Line(const Reply& reply);
    // A line whose first word starts with '#': a note in a script, run and answered by nobody.
    static bool IsComment(std::string_view line);
    // After "quit", or when the game asked to quit.
    bool finished() const;
    // Runs each frame (of the seconds given) in place of ticking the engine: a window draws it.
    void SetFrameRunner(std::function<void(float)> run_frame) { run_frame_ = std::move(run_frame); }
    // Every frame the automation runs lasts 1/fps seconds of real time.
    int fps() const { return fps_; }
    float frameSeconds() const { return 1.0f / static_cast<float>(fps_); }
    // Whole frames that cover `seconds` at the current rate.
    long FramesFor(double seconds) const;
    // Runs up to `frames` frames as "frames N" does, stopping early once `done` holds (checked
    // before each; `reached` says whether it did) or the game quits; the frames run. For a caller
    // in this process (the bot), without an answer to build.
    long RunFrames(long frames, const std::function<bool()>& done = {}, bool* reached = nullptr);
    // Sets the vehicle's inputs as "drive THROTTLE STEER BRAKE HANDBRAKE" does, refusing the same
    // values; false when refused or there is no vehicle.
    bool SetDrive(double throttle, double steer, double brake, double handbrake);

  private:
    using Handler = Reply (Automation::*)(const CommandArgs&);
    struct Command {
        std::string_view word;
        Handler handler;
    };
    static const Command kCommands[];

    Reply Run(std::string_view line);

    // ---- time ----
    Reply Frames(const CommandArgs& args);
    Reply Seconds(const CommandArgs& args);
    Reply Until(const CommandArgs& args);
    Reply Fps(const CommandArgs& args);
    // Steps up to `frames` frames, stopping early once `done` holds (checked before each).
    Reply Step(long frames, const std::function<bool()>& done = {});
    // ---- scenes and widgets ----
    Reply SceneInfo(const CommandArgs& args);
    Reply List(const CommandArgs& args);
    Reply Tap(const CommandArgs& args);
    Reply Get(const CommandArgs& args);
    Reply SliderSet(const CommandArgs& args);
    Reply Components(const CommandArgs& args);
    Reply Sky(const CommandArgs& args);
    // ---- state ----
    Reply Pref(const CommandArgs& args);
    Reply Static(const CommandArgs& args);
    Reply Events(const CommandArgs& args);
    Reply Log(const CommandArgs& args);
    Reply Opened(const CommandArgs& args);
    // ---- services ----
    Reply Ads(const CommandArgs& args);
    Reply Social(const CommandArgs& args);
    Reply Device(const CommandArgs& args);
    Reply Daily(const CommandArgs& args);
    // ---- the vehicle ----
    Reply Drive(const CommandArgs& args);
    Reply AutopilotSwitch(const CommandArgs& args);
    Reply Teleport(const CommandArgs& args);
    Reply Touching(const CommandArgs& args);
    Reply Ghost(const CommandArgs& args);
    Reply Quit(const CommandArgs& args);

    platform::VehicleController* FindVehicle();
    static void ApplyDrive(platform::VehicleController& car, double throttle, double steer,
                           double brake, double handbrake);

    platform::Engine& engine_;
    std::function<void(float)> run_frame_;
    int fps_ = kDefaultFps;
    bool quit_ = false;
};

// Reads commands from `in` until its end or "quit" and writes one answer line per command to
// `out`, flushed after each; comment lines get none. Lines longer than the limit are refused
// without being kept.
void RunAutomationLoop(Automation& automation, std::istream& in, std::ostream& out);

}  // namespace stunt::app

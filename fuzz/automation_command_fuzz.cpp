// Automation scripts arrive on standard input: any bytes. Every line is answered with one line
// of JSON saying ok or why not, and nothing a line says makes the game misbehave.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/app_services.h"
#include "app/automation.h"
#include "app/command_args.h"
#include "content/build_list.h"
#include "fuzz_support.h"
#include "platform/scene/engine.h"
#include "support/engine_fixture.h"

using stunt::app::Automation;
using stunt::app::CommandArgs;
using stunt::fuzz::FuzzCheck;

namespace {

// Frames one input may step in all: enough to load scenes and play ads, few enough that an
// input stays fast. Lines asking for more are left out; they are only longer waits.
constexpr long kFrameBudget = 600;

// Frames the line asks for at `fps` frames a second; an "fps" line changes the rate for the
// lines after it.
long FramesAsked(std::string_view line, long& fps) {
    CommandArgs args(line);
    const std::string_view word = args.word(0);
    auto frames_for = [fps](std::optional<double> seconds) -> long {
        if (!seconds) return 0;
        return static_cast<long>(std::ceil(*seconds * static_cast<double>(fps)));
    };
    if (word == "fps" && args.size() == 2) {
        if (auto n =
                stunt::app::ParseInteger(args.word(1), Automation::kMinFps, Automation::kMaxFps))
            fps = static_cast<long>(*n);
        return 0;
    }
    if (word == "frames" && args.size() == 2) {
        auto n = stunt::app::ParseInteger(args.word(1), 0, Automation::kMaxFrames);
        return n ? static_cast<long>(*n) : 0;
    }
    if (word == "seconds" && args.size() == 2)
        return frames_for(stunt::app::ParseNumber(args.word(1), 0, Automation::kMaxSeconds));
    // Bounded by the ad's length in the settings, a few seconds at most.
    if (word == "ads" && args.word(1) == "finish") return frames_for(5.0);
    if (word == "until" && args.size() >= 4) {
        return frames_for(
            stunt::app::ParseNumber(args.word(args.size() - 1), 0, Automation::kMaxSeconds));
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string script;
    std::size_t lines = 0;
    long budget = kFrameBudget;
    long fps = Automation::kDefaultFps;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = std::min(input.find('\n', start), input.size());
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        const long asked = FramesAsked(line, fps);
        if (asked > budget) continue;
        budget -= asked;
        script.append(line);
        script.push_back('\n');
        ++lines;
    }

    stunt::testing::ResetStatics();
    stunt::fuzz::ScratchDir scratch;
    stunt::platform::Engine engine;
    stunt::platform::Engine::SetCurrent(&engine);
    engine.log().SetSink({});
    stunt::app::ServiceOptions services;
    services.data_directory = scratch.path();
    services.seed = 1;
    services.for_automation = true;
    stunt::app::InstallServices(engine, services);
    engine.SetBuildList(stunt::content::GameBuildList());
    engine.LoadSceneImmediately(0);

    std::istringstream in(script);
    std::ostringstream out;
    {
        Automation automation(engine);
        stunt::app::RunAutomationLoop(automation, in, out);
    }
    engine.preferences().Flush();
    stunt::platform::Engine::SetCurrent(nullptr);

    // One answer per line read (the loop stops early after "quit"), each a JSON object.
    std::istringstream answers(out.str());
    std::size_t answered = 0;
    for (std::string answer; std::getline(answers, answer); ++answered) {
        const auto reply = nlohmann::json::parse(answer, nullptr, false);
        FuzzCheck(!reply.is_discarded() && reply.is_object(), "every answer is a JSON object");
        FuzzCheck(reply.contains("ok") && reply["ok"].is_boolean(), "every answer says ok or not");
        if (!reply["ok"].get<bool>()) {
            FuzzCheck(reply.contains("error") && reply["error"].is_string(), "a failure says why");
        }
    }
    FuzzCheck(answered <= lines, "no more answers than lines");
    return 0;
}

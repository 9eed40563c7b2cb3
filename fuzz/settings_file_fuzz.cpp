// The settings file is the user's to edit. Whatever it holds, loading it either keeps the
// defaults or sets plain dotted keys, and the services that read their settings start from them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "backends/local_ad_network.h"
#include "backends/local_daily_reward_calendar.h"
#include "backends/settings_file.h"
#include "fuzz_support.h"
#include "platform/scene/engine.h"
#include "platform/services/settings.h"

using stunt::fuzz::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stunt::fuzz::ScratchDir scratch;
    const auto file = scratch.path() / "settings.json";
    stunt::fuzz::WriteBytes(file, std::span(data, size));

    stunt::platform::Engine engine;
    stunt::platform::Engine::SetCurrent(&engine);
    engine.log().SetSink({});
    stunt::platform::Settings& settings = engine.settings();
    stunt::backends::LocalAdNetwork::AddDefaultSettings(settings);
    const auto defaults = settings.values();

    const bool loaded = stunt::backends::LoadSettingsFile(file, settings, engine.log());
    if (!loaded) FuzzCheck(settings.values() == defaults, "a refused file changes nothing");
    for (const auto& [key, value] : settings.values()) {
        FuzzCheck(!key.empty() && key.front() != '.' && key.back() != '.' &&
                      key.find("..") == std::string::npos,
                  "keys are dotted paths of non-empty names");
        // The typed reads take any text.
        (void)settings.GetInt(key, 7);
        (void)settings.GetDouble(key, 7.0);
        (void)settings.GetBool(key, true);
    }

    // The services that read settings at start-up.
    stunt::backends::LocalAdNetwork::Install(engine);
    stunt::backends::LocalDailyRewardCalendar::Install(engine);
    for (int frame = 0; frame < 3; ++frame)
        engine.Tick(1.0f / 60.0f);
    stunt::platform::Engine::SetCurrent(nullptr);
    return 0;
}

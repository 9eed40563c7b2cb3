#include "app/static_values.h"

#include <cstdint>
#include <vector>

#include "ads/plugins_initialization.h"
#include "app/automation_reply.h"
#include "app/command_args.h"
#include "core/data_storage.h"
#include "levelrun/time_system.h"

namespace stunt::app {
namespace {

using Entry = StaticValues::Entry;
constexpr auto kMax = static_cast<std::int64_t>(StaticValues::kMaxMagnitude);

Entry Int(std::string_view name, int& value) {
    return {name, "int", [&value] { return nlohmann::json(value); },
            [&value](std::string_view text) -> std::string {
                auto parsed = ParseInteger(text, -kMax, kMax);
                if (!parsed) return "expected an integer from -1000000 to 1000000";
                value = static_cast<int>(*parsed);
                return {};
            }};
}

Entry Float(std::string_view name, float& value) {
    return {name, "float", [&value] { return nlohmann::json(reply::Num(value)); },
            [&value](std::string_view text) -> std::string {
                auto parsed =
                    ParseNumber(text, -StaticValues::kMaxMagnitude, StaticValues::kMaxMagnitude);
                if (!parsed) return "expected a finite number from -1000000 to 1000000";
                value = static_cast<float>(*parsed);
                return {};
            }};
}

Entry Bool(std::string_view name, bool& value) {
    return {name, "bool", [&value] { return nlohmann::json(value); },
            [&value](std::string_view text) -> std::string {
                auto parsed = ParseSwitch(text);
                if (!parsed) return "expected true or false";
                value = *parsed;
                return {};
            }};
}

Entry String(std::string_view name, std::string& value) {
    return {name, "string", [&value] { return nlohmann::json(value); },
            [&value](std::string_view text) -> std::string {
                value = std::string(text);
                return {};
            }};
}

const std::vector<Entry>& Table() {
    using game::DataStorage;
    using game::PluginsInitialization;
    using game::TimeSystem;
    static const std::vector<Entry> table = {
        Int("DataStorage.current_level", DataStorage::current_level),
        Int("DataStorage.current_vehicle", DataStorage::current_vehicle),
        Bool("DataStorage.level_complete", DataStorage::level_complete),
        Bool("DataStorage.Level_Fail", DataStorage::Level_Fail),
        Bool("DataStorage.IsPause", DataStorage::IsPause),
        Bool("DataStorage.InBrakezone", DataStorage::InBrakezone),
        Bool("DataStorage.AutoBraking", DataStorage::AutoBraking),
        Float("TimeSystem.time", TimeSystem::time),
        String("TimeSystem.timeFormat", TimeSystem::timeFormat),
        Bool("TimeSystem.check", TimeSystem::check),
        Float("TimeSystem.TotalTime", TimeSystem::TotalTime),
        Bool("PluginsInitialization.isPluginInitialized",
             PluginsInitialization::isPluginInitialized),
        Bool("PluginsInitialization.isRewarded", PluginsInitialization::isRewarded),
    };
    return table;
}

}  // namespace

std::span<const Entry> StaticValues::All() {
    return Table();
}

const Entry* StaticValues::Find(std::string_view name) {
    for (const Entry& entry : Table()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace stunt::app

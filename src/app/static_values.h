#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace stunt::app {

// The process-wide values the game keeps in static members, readable and settable by name
// ("DataStorage.current_level") for scripts: the plain ones (int, float, bool, text) of the
// registry that each game class joins where it defines its statics.
class StaticValues {
  public:
    struct Entry {
        std::string_view name;
        std::string_view type;  // "int", "float", "bool" or "string"
        std::function<nlohmann::json()> get;
        // Parses and stores the value; returns what was wrong with it, or empty.
        std::function<std::string(std::string_view)> set;
    };
    // Integers and floats are bounded: the game does arithmetic on them.
    static constexpr double kMaxMagnitude = 1000000;

    static std::span<const Entry> All();
    static const Entry* Find(std::string_view name);
};

}  // namespace stunt::app

#pragma once

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/math.h"

// Building blocks of the automation answers, shared by the command files.
namespace stunt::app::reply {

inline nlohmann::json Ok() {
    return nlohmann::json{{"ok", true}};
}

inline nlohmann::json Fail(std::string error) {
    return nlohmann::json{{"ok", false}, {"error", std::move(error)}};
}

// A float as the shortest decimal that reads back as it (0.3, not 0.30000001192092896).
inline double Num(float value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shown = value;
    std::from_chars(text, written.ptr, shown);
    return shown;
}

inline nlohmann::json ToJson(const platform::Vec3& v) {
    return nlohmann::json::array({Num(v.x), Num(v.y), Num(v.z)});
}

inline nlohmann::json ToJson(const platform::Color& c) {
    return nlohmann::json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
}

}  // namespace stunt::app::reply

/*
 * Turns a JSON settings file into flat dotted keys with text values and hands them to the
 * settings. The file is size-checked, read and parsed whole, then a recursive walk gathers the
 * pairs in a list. Only a walk that succeeds to the end lets the list reach the settings, so a
 * late error cannot leave them half changed.
 */
#include "backends/settings_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace stunt::backends {
namespace {

constexpr std::uintmax_t kMaxSettingsBytes = 1 << 20;
constexpr int kMaxDepth = 16;

using Pairs = std::vector<std::pair<std::string, std::string>>;

bool Flatten(const nlohmann::json& node, const std::string& prefix, int depth, Pairs& out,
             std::string& error) {
    // The root is depth 0, so a key may have at most 16 parts; this bounds the recursion.
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // With a dot allowed, {"a.b": 1} and {"a": {"b": 1}} would both give "a.b".
            if (key.empty() || key.find('.') != std::string::npos) {
                error = "a key is empty or holds a dot";
                return false;
            }
            if (!Flatten(value, prefix.empty() ? key : prefix + "." + key, depth + 1, out, error)) {
                return false;
            }
        }
        return true;
    }
    // Empty keys are refused above, so only the root arrives here without a prefix.
    if (prefix.empty()) {
        error = "the top level is not an object";
        return false;
    }
    if (node.is_string()) {
        out.emplace_back(prefix, node.get<std::string>());
    } else if (node.is_boolean()) {
        out.emplace_back(prefix, node.get<bool>() ? "true" : "false");
    } else if (node.is_number_integer()) {
        out.emplace_back(prefix, node.dump());
    } else if (node.is_number()) {
        // The stream's default precision keeps six significant digits: 1234567.5 becomes
        // "1.23457e+06".
        std::ostringstream text;
        text << node.get<double>();
        out.emplace_back(prefix, text.str());
    } else {
        error = "'" + prefix + "' is not a string, number or boolean";
        return false;
    }
    return true;
}

}  // namespace

bool LoadSettingsFile(const std::filesystem::path& file, platform::Settings& settings,
                      platform::Log& log) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        log.Error("Settings file " + file.string() + " cannot be read: " + ec.message());
        return false;
    }
    if (size > kMaxSettingsBytes) {
        log.Error("Settings file " + file.string() + " is larger than 1 MiB");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions off, bad JSON, an empty file included, comes back as a discarded value.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        log.Error("Settings file " + file.string() + " is not valid JSON");
        return false;
    }
    Pairs pairs;
    std::string error;
    if (!Flatten(root, "", 0, pairs, error)) {
        log.Error("Settings file " + file.string() + ": " + error);
        return false;
    }
    for (auto& [key, value] : pairs)
        settings.Set(std::move(key), std::move(value));
    return true;
}

}  // namespace stunt::backends

/*
 * Gives scripts named access to the game's plain static values, each through a pair of closures
 * that reads it as JSON or sets it from text. The table is built on first use by looking at the
 * pointer type of each registered value, and both lookups read that one table. The closures refer
 * to the statics themselves, so a write changes the running game at once. Values that join the
 * registry after the first use do not appear.
 */
#include "app/static_values.h"

#include <cstdint>
#include <type_traits>
#include <variant>
#include <vector>

#include "app/automation_reply.h"
#include "app/command_args.h"
#include "platform/scene/static_registry.h"

namespace stunt::app {
namespace {

using Entry = StaticValues::Entry;
// The bound as an integer, for ParseInteger. It also keeps the later cast to int lossless, as
// 1000000 fits with room to spare.
constexpr auto kMax = static_cast<std::int64_t>(StaticValues::kMaxMagnitude);

// `value` is captured by reference and must outlive the entry, which holds for statics. As in the
// other setters that parse, rejected text leaves the value unchanged.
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
                // Any text is accepted, the empty one included, so this setter reports no error.
                value = std::string(text);
                return {};
            }};
}

// The plain statics of the process-wide registry: the other ones (instances, reports) are
// not values a script could write.
const std::vector<Entry>& Table() {
    // Built once and constant afterwards, so the span from All() and the pointers from Find() stay
    // valid.
    static const std::vector<Entry> table = [] {
        std::vector<Entry> entries;
        for (const platform::StaticValue* value : platform::StaticRegistry::All()) {
            const std::string_view name = value->name;
            std::visit(
                [&](auto address) {
                    using P = decltype(address);
                    // The branch is chosen at compile time for each pointer type the variant can
                    // hold. There is no final else: a type outside these four adds no entry, so a
                    // new kind of plain static needs a branch here.
                    if constexpr (std::is_same_v<P, int*>) {
                        entries.push_back(Int(name, *address));
                    } else if constexpr (std::is_same_v<P, float*>) {
                        entries.push_back(Float(name, *address));
                    } else if constexpr (std::is_same_v<P, bool*>) {
                        entries.push_back(Bool(name, *address));
                    } else if constexpr (std::is_same_v<P, std::string*>) {
                        entries.push_back(String(name, *address));
                    }
                },
                value->plain);
        }
        return entries;
    }();
    return table;
}

}  // namespace

std::span<const Entry> StaticValues::All() {
    return Table();
}

// Matches the full name, case included; should two entries share a name, the first registered
// wins. Null for an unknown name.
const Entry* StaticValues::Find(std::string_view name) {
    for (const Entry& entry : Table()) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace stunt::app

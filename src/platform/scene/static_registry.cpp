#include "platform/scene/static_registry.h"

#include <algorithm>
#include <deque>

namespace stunt::platform {
namespace {

// Filled while the program's statics are initialised, before main; a deque keeps the entries
// where they are as more join.
std::deque<StaticValue>& Joined() {
    static std::deque<StaticValue> values;
    return values;
}

}  // namespace

StaticRegistry::Join::Join(std::initializer_list<StaticValue> values) {
    Joined().insert(Joined().end(), values.begin(), values.end());
}

void StaticRegistry::ResetAll() {
    for (const StaticValue& value : Joined())
        value.reset();
}

std::vector<const StaticValue*> StaticRegistry::All() {
    std::vector<const StaticValue*> all;
    for (const StaticValue& value : Joined())
        all.push_back(&value);
    std::sort(all.begin(), all.end(),
              [](const StaticValue* a, const StaticValue* b) { return a->name < b->name; });
    return all;
}

const StaticValue* StaticRegistry::Find(std::string_view name) {
    for (const StaticValue& value : Joined()) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

}  // namespace stunt::platform

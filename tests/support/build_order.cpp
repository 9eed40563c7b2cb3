/*
 * Pairs each scene name, in build order, with the test's builder for that index, or with null;
 * builders under other indices go unused.
 */
#include "support/build_order.h"

#include <string>

#include "menus/scene_order.h"

namespace stunt::testing {

std::vector<platform::SceneEntry> BuildOrder(
    std::map<int, std::function<void(platform::Scene&)>> builders) {
    std::vector<platform::SceneEntry> entries;
    int index = 0;
    for (std::string_view name : game::SceneOrder::Names()) {
        auto it = builders.find(index++);
        entries.push_back({std::string(name), it == builders.end() ? nullptr : it->second});
    }
    return entries;
}

}  // namespace stunt::testing

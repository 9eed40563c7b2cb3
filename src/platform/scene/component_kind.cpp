/*
 * Hands out type numbers from 0 upwards; the atomic increment keeps them unique across threads.
 */
#include "platform/scene/component_kind.h"

namespace stunt::platform {

std::uint32_t ComponentKind::Next() {
    static std::atomic<std::uint32_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace stunt::platform

#include "platform/media/made_order.h"

#include <atomic>

namespace stunt::platform {

std::uint64_t MadeOrder::Next() {
    // Counted atomically: nothing ties the making of materials to one thread.
    static std::atomic<std::uint64_t> made{0};
    return made.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace stunt::platform

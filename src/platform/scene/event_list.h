#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace stunt::platform {

// An ordered list of callbacks raised in the order they were added. Listeners may be added or
// removed while the list is being raised; the change applies from the next raise.
template <class... Args>
class EventList {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) {
        listeners_.push_back({next_id_, std::move(listener)});
        return next_id_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& entry : snapshot)
            entry.listener(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    ListenerId next_id_ = 1;
};

}  // namespace stunt::platform

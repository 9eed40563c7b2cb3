/*
 * Lets one report out at a time, tagging each with a generation so that an answer from before a
 * Reset cannot free the slot of a newer report.
 */
#include "core/milestone_report.h"

#include <utility>

namespace stunt::game {

bool MilestoneReport::TrySend(const Send& send, Done on_answer) {
    if (in_flight_ || !send) return false;
    // Set before the call, because an answer given inside send must find it set and clear it.
    in_flight_ = true;
    std::uint64_t generation = generation_;
    send([this, generation, on_answer = std::move(on_answer)](bool success) {
        if (generation != generation_) return;  // answer to a report forgotten by Reset
        in_flight_ = false;
        if (on_answer) on_answer(success);
    });
    return true;
}

void MilestoneReport::Reset() {
    in_flight_ = false;
    ++generation_;
}

}  // namespace stunt::game

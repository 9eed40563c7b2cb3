#pragma once

#include <cstdint>
#include <functional>

namespace stunt::game {

// Keeps at most one report of a milestone with the social service outstanding: a write that
// qualifies again while the first report is unanswered must not send a second one (two
// acceptances would grant the reward twice). Once the answer is in, a refused report lets the
// next qualifying write try again. The answer refers back to this object, so keep it for as long
// as the service may answer (the milestones keep theirs in static members).
class MilestoneReport {
  public:
    using Done = std::function<void(bool success)>;
    // Hands the completion to the service; `done` must be called exactly once.
    using Send = std::function<void(Done done)>;

    // Sends unless a report is outstanding; `on_answer` gets the service's answer. Returns
    // whether a report was sent.
    bool TrySend(const Send& send, Done on_answer);
    bool inFlight() const { return in_flight_; }
    // Forgets an outstanding report; its answer, should it still come, is ignored.
    void Reset();

  private:
    bool in_flight_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace stunt::game

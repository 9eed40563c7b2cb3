// The automation command that reads the ghost race of the level being played.
#include "app/automation.h"
#include "app/automation_reply.h"
#include "core/data_storage.h"
#include "levelrun/ghost_race.h"

namespace stunt::app {

// Every figure comes from the live race at the moment of the call, so two calls with frames
// between them can differ.
Automation::Reply Automation::Ghost(const CommandArgs& args) {
    using reply::Num;
    if (args.size() != 1) return reply::Fail("usage: ghost");
    game::GhostRace* race = game::GhostRace::Instance();
    if (!race) return reply::Fail("ghost: no level is being played");
    const game::GhostRun& run = race->recording();
    Reply answer = reply::Ok();
    answer["level"] = run.level;
    answer["vehicle"] = run.vehicle;
    // Looked up under the recording's level; a level without a best time answers null, which a
    // script can't mistake for a time of 0.
    const auto best = game::DataStorage::BestTime(run.level);
    answer["bestTime"] = best ? Reply(Num(*best)) : Reply(nullptr);
    answer["newBest"] = race->newBest();
    answer["loaded"] = race->loaded();
    answer["shown"] = race->shown();
    answer["step"] = race->step();
    // The samples counted here are the ghost's, 0 without one, while the checkpoints below are
    // those of the recording.
    answer["steps"] = race->ghost() ? race->ghost()->samples.size() : 0;
    answer["checkpoints"] = run.checkpointSteps.size();
    // Without a pose the key is still there, as null. Both rotation forms come from the same
    // quaternion, listed as x, y, z, w.
    if (auto pose = race->pose()) {
        const platform::Quat& q = pose->rotation;
        answer["pose"] = {{"position", reply::ToJson(pose->position)},
                          {"rotation", Reply::array({Num(q.x), Num(q.y), Num(q.z), Num(q.w)})},
                          {"euler", reply::ToJson(q.EulerAngles())}};
    } else {
        answer["pose"] = nullptr;
    }
    const auto gap = race->gap();
    answer["gap"] = gap ? Reply(Num(*gap)) : Reply(nullptr);
    return answer;
}

}  // namespace stunt::app

#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/services/ads.h"

namespace stunt::game {

// A watch button's logic: plays a rewarded video of its placement and, when a video completes,
// raises AfterRewardVideo once per show request. Completions carry no placement, so every
// enabled RewardedVideo with a clear latch pays out when any rewarded video completes.
class RewardedVideo : public platform::Component {
  public:
    int index = 0;  // rewarded placement
    platform::EventList<> AfterRewardVideo;
    // Shown when no video can be played; may be unset.
    platform::Ref<platform::GameObject> NoVideo;
    // The reward of the current video has been delivered.
    bool isRewarded = false;

    void OnEnable() override;
    void OnDisable() override;

    // The watch button.
    void showRewardedVideo();
    // The completion handler; subscribed exactly while the component is enabled.
    void GiveReward();

  private:
    // Compared, never followed: the subscription is dropped only from the service that holds it.
    const platform::Ads* subscribed_to_ = nullptr;
    platform::Ads::HandlerId subscription_ = 0;
};

}  // namespace stunt::game

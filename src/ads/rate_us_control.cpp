/*
 * Drives the rating dialog from star choice to closing. OnStarsClick stores the choice and reveals
 * the confirm button, RateUs reports and records it, and TurnOff hides the dialog after a delay.
 */
#include "ads/rate_us_control.h"

#include <cstddef>
#include <string>

#include "analytics/analytics_event.h"
#include "core/data_storage.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

constexpr int kStorePageAbove = 3;
constexpr float kCloseDelay = 1;

void Show(const RateUsControl::Object& object, bool show) {
    if (object) object->SetActive(show);
}

}  // namespace

// c keeps its value from an earlier showing, but the confirm button stays hidden until
// OnStarsClick sets it again.
void RateUsControl::OnEnable() {
    Show(ThankYouNote, false);
    Show(RateusB, false);
    Show(StarsObj, true);
}

void RateUsControl::OnStarsClick(int count) {
    // A count of 3 shows indices 0 to 2 and hides the rest.
    for (std::size_t i = 0; i < Stars.size(); ++i)
        Show(Stars[i], static_cast<int>(i) < count);
    c = count;
    Show(RateusB, true);
    engine().log().Info("Stars Press");
}

void RateUsControl::RateUs() {
    // The comparison is strict: 4 stars raise true, 3 raise false.
    Rated.Invoke(c > kStorePageAbove);
    Show(RateusB, false);
    Switch();
    Invoke(&RateUsControl::TurnOff, kCloseDelay);
    DataStorage::Rating(1);
    LogAnalyticsEvent(engine(), "GP_Rate_" + std::to_string(c) + "_Btn");
}

void RateUsControl::Switch() {
    Show(StarsObj, false);
    Show(ThankYouNote, true);
}

// Hidden before Closed is raised, so listeners find the dialog already inactive.
void RateUsControl::TurnOff() {
    gameObject().SetActive(false);
    Closed.Invoke();
}

}  // namespace stunt::game

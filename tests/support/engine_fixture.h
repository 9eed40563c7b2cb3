#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "support/recording_analytics.h"
#include "support/recording_social.h"

namespace stunt::testing {

// Resets every process-wide value the game keeps in static members, so each test starts as a
// fresh app would.
void ResetStatics();

// A fresh engine made current for the test's lifetime, with the in-memory store and recording
// analytics, social service and address opener, and helpers to step frames.
class EngineFixture {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    EngineFixture();
    ~EngineFixture();
    EngineFixture(const EngineFixture&) = delete;
    EngineFixture& operator=(const EngineFixture&) = delete;

    platform::Engine& engine() { return *engine_; }
    platform::Scene& scene() { return engine_->activeScene(); }
    // The recording services installed at construction. A test may replace them; then asking
    // for the replaced one throws instead of reaching a destroyed service.
    testing::RecordingAnalytics& analytics();
    testing::RecordingSocial& social();
    platform::RecordingUrlOpener& opened();
    platform::GameObject& Create(std::string name, platform::GameObject* parent = nullptr);

    void Step(int frames = 1, float dt = kFrame);
    // Steps whole frames until at least `seconds` of frame time have passed.
    void StepSeconds(float seconds, float dt = kFrame);

  private:
    std::unique_ptr<platform::Engine> engine_;
};

// A component that writes each hook it receives, as "name:Hook", to a shared list.
class Recorder : public platform::Component {
  public:
    std::vector<std::string>* out = nullptr;
    std::string label;

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) {
        if (out) out->push_back((label.empty() ? name() : label) + ":" + what);
    }
};

}  // namespace stunt::testing

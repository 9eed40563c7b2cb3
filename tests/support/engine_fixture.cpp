/*
 * Creates the engine a test runs in, swaps in recording services and makes it current. Static
 * values are reset before anything is installed and again after the engine is gone, so nothing
 * carries over between tests. The engine is destroyed while still current, and the pointer is
 * cleared afterwards.
 */
#include "support/engine_fixture.h"

#include <stdexcept>

namespace stunt::testing {

EngineFixture::EngineFixture() : engine_(std::make_unique<platform::Engine>()) {
    ResetStatics();
    engine_->log().SetSink({});
    engine_->SetAnalytics(std::make_unique<RecordingAnalytics>(engine_->mainThread()));
    engine_->SetSocial(std::make_unique<RecordingSocial>(engine_->mainThread()));
    platform::Engine::SetCurrent(engine_.get());
}

EngineFixture::~EngineFixture() {
    engine_.reset();
    platform::Engine::SetCurrent(nullptr);
    ResetStatics();
}

namespace {

template <class Double, class Service>
Double& Installed(Service* service, const char* what) {
    // The cast gives null for a replaced service and for an absent one, so both throw.
    auto* installed = dynamic_cast<Double*>(service);
    if (!installed) throw std::logic_error(std::string("the test replaced the recording ") + what);
    return *installed;
}

}  // namespace

RecordingAnalytics& EngineFixture::analytics() {
    return Installed<RecordingAnalytics>(engine_->analytics(), "analytics");
}

RecordingSocial& EngineFixture::social() {
    return Installed<RecordingSocial>(engine_->social(), "social service");
}

platform::RecordingUrlOpener& EngineFixture::opened() {
    return static_cast<platform::RecordingUrlOpener&>(engine_->urlOpener());
}

platform::GameObject& EngineFixture::Create(std::string name, platform::GameObject* parent) {
    return scene().CreateObject(std::move(name), parent ? &parent->transform() : nullptr);
}

void EngineFixture::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        engine_->Tick(dt);
}

void EngineFixture::StepSeconds(float seconds, float dt) {
    // The small tolerance keeps float rounding from adding a frame: a quotient just above 36 stays
    // 36, not 37. Zero seconds still step one frame.
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
    Step(frames < 1 ? 1 : frames, dt);
}

}  // namespace stunt::testing

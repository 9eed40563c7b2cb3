#include "support/engine_fixture.h"

namespace stunt::testing {

EngineFixture::EngineFixture() : engine_(std::make_unique<platform::Engine>()) {
    ResetStatics();
    engine_->log().SetSink({});
    auto analytics = std::make_unique<platform::RecordingAnalytics>(engine_->mainThread());
    analytics_ = analytics.get();
    engine_->SetAnalytics(std::move(analytics));
    auto social = std::make_unique<platform::RecordingSocial>(engine_->mainThread());
    social_ = social.get();
    engine_->SetSocial(std::move(social));
    platform::Engine::SetCurrent(engine_.get());
}

EngineFixture::~EngineFixture() {
    engine_.reset();
    platform::Engine::SetCurrent(nullptr);
    ResetStatics();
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
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
    Step(frames < 1 ? 1 : frames, dt);
}

}  // namespace stunt::testing

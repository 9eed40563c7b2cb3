#include "support/engine_fixture.h"

namespace stunt::testing {

EngineFixture::EngineFixture() : engine_(std::make_unique<platform::Engine>()) {
    ResetStatics();
    engine_->log().SetSink({});
    platform::Engine::SetCurrent(engine_.get());
}

EngineFixture::~EngineFixture() {
    engine_.reset();
    platform::Engine::SetCurrent(nullptr);
    ResetStatics();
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

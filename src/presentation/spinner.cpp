#include "presentation/spinner.h"

#include "platform/engine.h"
#include "platform/transform.h"

namespace stunt::game {

void Spinner::Update() {
    float degrees = engine().time().deltaTime() * 360.0f * var;
    transform().Rotate(axis_ * degrees);
}

}  // namespace stunt::game

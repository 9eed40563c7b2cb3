/*
 * Turns the object in proportion to the time elapsed since the last update.
 */
#include "presentation/spinner.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"

namespace stunt::game {

void Spinner::Update() {
    // With var at 0.2 and a step of 0.5 seconds this gives 36 degrees.
    float degrees = engine().time().deltaTime() * 360.0f * var;
    transform().Rotate(axis_ * degrees);
}

}  // namespace stunt::game

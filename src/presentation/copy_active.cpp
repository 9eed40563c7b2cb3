#include "presentation/copy_active.h"

#include "platform/scene/engine.h"

namespace stunt::game {

void CopyActive::OnEnable() {
    if (target) target->SetActive(Same);
}

void CopyActive::OnDisable() {
    if (!target) return;
    engine().Destroy(*target);
    // The destruction is carried out at the end of the frame; an enable before then must not
    // show the dying object again.
    target.reset();
}

}  // namespace stunt::game

#include "platform/scene/static_registry.h"
#include "support/engine_fixture.h"

namespace stunt::testing {

void ResetStatics() {
    // Every game class joins its statics to the registry where it defines them.
    platform::StaticRegistry::ResetAll();
}

}  // namespace stunt::testing

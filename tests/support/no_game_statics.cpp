#include "support/engine_fixture.h"

namespace stunt::testing {

// The tests of the platform and the backends link no game, so there are no game values to reset.
void ResetStatics() {}

}  // namespace stunt::testing

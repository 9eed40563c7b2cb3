#include "support/engine_fixture.h"

namespace stunt::testing {

void ResetStatics() {
    // Each game class with process-wide values adds its reset here.
}

}  // namespace stunt::testing

#include "consent/open_url.h"

#include "platform/scene/engine.h"

namespace stunt::game {

void OpenURL::OpenURL1() {
    Open(engine(), URl);
}

void OpenURL::Open(platform::Engine& engine, std::string_view url) {
    if (!engine.urlOpener().Open(url)) {
        // The address itself stays out of the log: a malformed one could break the line.
        engine.log().Info(url.empty() ? "No address to open" : "Could not open the address");
    }
}

}  // namespace stunt::game

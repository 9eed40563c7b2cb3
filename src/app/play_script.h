#pragma once

#include <iosfwd>
#include <string>

namespace stunt::desktop {
class PlaySession;
}

namespace stunt::app {

// `stunt play --script FILE`: the automation's commands (docs/automation.md) played in the
// window, every frame drawn, and `screenshot FILE`, which runs one frame more and saves it as a
// PNG. The lines run in order; the first that fails ends the run, reported on `errors` with
// its line number. True when every line succeeded.
bool RunPlayScript(desktop::PlaySession& session, std::istream& script, std::ostream& errors);
bool RunPlayScriptFile(desktop::PlaySession& session, const std::string& path,
                       std::ostream& errors);

}  // namespace stunt::app

/*
 * Feeds a script line by line to an Automation whose frames are run by the window session.
 * Screenshots are handled here instead, because they need the drawn picture: the loop leaves a
 * file name, and the hook called for the next drawn frame saves it. The loop and the two callbacks
 * share the locals `open`, `picture` and `saved`.
 */
#include "app/play_script.h"

#include <fstream>
#include <istream>
#include <ostream>

#include "app/automation.h"
#include "app/command_args.h"
#include "desktop/play_command.h"
#include "desktop/play_session.h"
#include "desktop/screenshot.h"

namespace stunt::app {

static_assert(desktop::kScriptFrameSeconds == 1.0f / Automation::kDefaultFps,
              "a script's frames in the window start as the automation's frames");

bool RunPlayScript(desktop::PlaySession& session, std::istream& script, std::ostream& errors) {
    Automation automation(session.engine());
    bool open = true;
    automation.SetFrameRunner([&](float seconds) {
        session.SetFixedFrameSeconds(seconds);
        // Frame() stands left of && so that it runs even when `open` is already false; once false,
        // `open` stays false.
        open = session.Frame() && open;
    });
    std::string picture;  // to save from the next drawn frame
    bool saved = true;
    session.AddDrawnHook([&](const desktop::PlaySession& s) {
        if (picture.empty()) return true;
        const desktop::Viewport& v = s.viewport();
        std::string error;
        saved = desktop::WritePng(picture, desktop::ReadFramebuffer(v.windowWidth, v.windowHeight),
                                  error);
        if (!saved) errors << "screenshot " << picture << ": " << error << "\n";
        // Cleared after a failed save too, so one request writes at most one file.
        picture.clear();
        return true;
    });
    std::string line;
    // The count rises in the loop header, so skipped blank and comment lines are counted and
    // reported numbers match the file. A closed window stops the loop before the next line,
    // without an error.
    for (int number = 1; open && std::getline(script, line); ++number) {
        const CommandArgs args(line);
        if (args.empty() || Automation::IsComment(line)) continue;
        if (args.word(0) == "screenshot") {
            if (args.size() != 2) {
                errors << "line " << number << ": usage: screenshot FILE\n";
                return false;
            }
            picture = std::string(args.word(1));
            open = session.Frame() && open;
            // Only meaningful after the frame above, since the hook sets `saved` while that frame
            // runs.
            if (!saved) return false;
            continue;
        }
        const Automation::Reply reply = automation.Answer(line);
        // A reply without "ok" counts as a failure, and one without "error" is reported as
        // "failed".
        if (!reply.value("ok", false)) {
            errors << "line " << number << ": " << line << ": " << reply.value("error", "failed")
                   << "\n";
            return false;
        }
        if (automation.finished()) break;
    }
    return true;
}

bool RunPlayScriptFile(desktop::PlaySession& session, const std::string& path,
                       std::ostream& errors) {
    std::ifstream script(path);
    if (!script) {
        errors << "stunt play: cannot read the script " << path << "\n";
        return false;
    }
    return RunPlayScript(session, script, errors);
}

}  // namespace stunt::app

/*
 * Turns lines of text into actions on a running game and JSON answers about it. Run splits a line
 * into words, finds the first one in kCommands and calls its handler, which answers through Ok or
 * Fail. The handlers here look objects up by path afresh for each command, as the scene may have
 * changed since the last one. Commands that take time go through Step to RunFrames, the one place
 * here that advances the engine, so the game stands still between commands. RunAutomationLoop
 * feeds it all from a stream until the input ends or finished() holds.
 */
#include "app/automation.h"
#include "app/automation_reply.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/automation_media.h"
#include "app/object_path.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::app {
namespace {

using nlohmann::json;
using platform::GameObject;
using reply::Fail;
using reply::Num;
using reply::Ok;
using reply::ToJson;

}  // namespace

// The command words; each handler checks its own arguments.
const Automation::Command Automation::kCommands[] = {
    {"frames", &Automation::Frames},
    {"seconds", &Automation::Seconds},
    {"until", &Automation::Until},
    {"scene", &Automation::SceneInfo},
    {"list", &Automation::List},
    {"tap", &Automation::Tap},
    {"get", &Automation::Get},
    {"slider", &Automation::SliderSet},
    {"pref", &Automation::Pref},
    {"static", &Automation::Static},
    {"events", &Automation::Events},
    {"log", &Automation::Log},
    {"opened", &Automation::Opened},
    {"ads", &Automation::Ads},
    {"social", &Automation::Social},
    {"device", &Automation::Device},
    {"drive", &Automation::Drive},
    {"autopilot", &Automation::AutopilotSwitch},
    {"teleport", &Automation::Teleport},
    {"quit", &Automation::Quit},
    {"daily", &Automation::Daily},
    {"fps", &Automation::Fps},
    {"components", &Automation::Components},
    {"sky", &Automation::Sky},
    {"touching", &Automation::Touching},
    {"ghost", &Automation::Ghost},
};

std::string Automation::Execute(std::string_view line) {
    return Line(Run(line));
}

std::string Automation::Line(const Reply& reply) {
    // Object names and texts may hold invalid UTF-8; it must not stop the answer.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Automation::IsComment(std::string_view line) {
    // Leading blanks are skipped, so "  # note" is a comment. An empty line is not one: it goes on
    // to Run and is answered with an error.
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] == '#';
}

bool Automation::finished() const {
    return quit_ || engine_.quitRequested();
}

Automation::Reply Automation::Run(std::string_view line) {
    // The length is tested before any parsing. A trailing carriage return still counts towards it,
    // as it is removed only on the next line.
    if (line.size() > kMaxLineBytes) return Fail("line longer than 4096 bytes");
    // Input with CRLF line ends leaves this byte behind; kept, it could become part of the last
    // argument.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    CommandArgs args(line);
    if (args.empty()) return Fail("empty command");
    // The word must match exactly, capitals included: "Tap" is an unknown command.
    for (const Command& command : kCommands) {
        if (command.word == args.word(0)) return (this->*command.handler)(args);
    }
    return Fail("unknown command " + Shown(args.word(0)));
}

// ---------------------------------------------------------------- time

long Automation::FramesFor(double seconds) const {
    // The tolerance keeps a whole number of frames from rounding up to one more.
    return static_cast<long>(std::ceil(seconds * fps_ - 1e-6));
}

// The condition is tested before the frame limit, and so once more after the last frame. With a
// limit of 3 it may be asked four times: one that holds at the start gives 0 frames, and one that
// the third frame makes true still counts as reached.
long Automation::RunFrames(long frames, const std::function<bool()>& done, bool* reached) {
    long ran = 0;
    if (reached) *reached = false;
    while (true) {
        if (done && done()) {
            if (reached) *reached = true;
            break;
        }
        // A quit request ends the run early and leaves `reached` false, so callers must tell it
        // apart from a timeout themselves.
        if (ran >= frames || engine_.quitRequested()) break;
        // A runner has to advance the engine itself, since Tick is not called beside it.
        if (run_frame_) {
            run_frame_(frameSeconds());
        } else {
            engine_.Tick(frameSeconds());
        }
        ++ran;
    }
    return ran;
}

// The frame number and time are the engine's after the run, while "frames" counts only this step.
// The "reached" key is present only when a condition was passed; Until relies on it.
Automation::Reply Automation::Step(long frames, const std::function<bool()>& done) {
    bool reached = false;
    const long ran = RunFrames(frames, done, &reached);
    Reply reply = Ok();
    reply["frames"] = ran;
    reply["frame"] = engine_.time().frameCount();
    reply["time"] = engine_.time().timePrecise();
    if (done) reply["reached"] = reached;
    if (engine_.quitRequested()) reply["quit"] = true;
    return reply;
}

Automation::Reply Automation::Frames(const CommandArgs& args) {
    // The size includes the command word, so 2 means exactly one argument.
    if (args.size() != 2) return Fail("usage: frames N");
    auto frames = ParseInteger(args.word(1), 0, kMaxFrames);
    if (!frames) return Fail("frames: N must be a whole number from 0 to 1000000");
    return Step(static_cast<long>(*frames));
}

Automation::Reply Automation::Seconds(const CommandArgs& args) {
    if (args.size() != 2) return Fail("usage: seconds S");
    auto seconds = ParseNumber(args.word(1), 0, kMaxSeconds);
    if (!seconds) return Fail("seconds: S must be a number from 0 to 100000");
    // Time is rounded up to whole frames: at 60 fps, 0.5 seconds is 30 frames, and 0.51 seconds is
    // 30.6, which becomes 31.
    return Step(FramesFor(*seconds));
}

Automation::Reply Automation::Fps(const CommandArgs& args) {
    if (args.size() > 2) return Fail("usage: fps [N]");
    if (args.size() == 2) {
        auto fps = ParseInteger(args.word(1), kMinFps, kMaxFps);
        if (!fps) return Fail("fps: N must be a whole number from 3 to 1000");
        // Both the number of frames in a second and the length of each follow from this value, so
        // they stay in step: after "fps 30", "seconds 1" runs 30 frames of 1/30 second.
        fps_ = static_cast<int>(*fps);
    }
    Reply reply = Ok();
    reply["fps"] = fps_;
    reply["frameTime"] = Num(frameSeconds());
    return reply;
}

Automation::Reply Automation::Until(const CommandArgs& args) {
    if (args.size() < 4) return Fail("usage: until PATH active|inactive TIMEOUT");
    // A path may contain spaces, so the state and the timeout are taken from the end and the path
    // is what lies between. In "until Menu/Play Button active 5" there are five words: word 3 is
    // the state, word 4 the timeout, and words 1 and 2 form the path.
    const std::size_t n = args.size();
    std::string_view state = args.word(n - 2);
    if (state != "active" && state != "inactive")
        return Fail("until: expected active or inactive, got " + Shown(state));
    auto timeout = ParseNumber(args.word(n - 1), 0, kMaxSeconds);
    if (!timeout) return Fail("until: TIMEOUT must be seconds from 0 to 100000");
    const std::string path(args.Span(1, n - 2));
    const bool want_active = state == "active";
    // A missing object counts as inactive: it may not be loaded yet, or be gone.
    Reply reply = Step(FramesFor(*timeout), [&] {
        GameObject* object = ResolveObjectPath(engine_, path);
        return (object && object->activeInHierarchy()) == want_active;
    });
    // Running out of frames is an error, but the game quitting while waiting is not: that answer
    // goes back with "reached" false and "quit" true.
    if (!reply["reached"].get<bool>() && !engine_.quitRequested()) {
        return Fail("until: timeout: " + Shown(path) + " not " + std::string(state) + " after " +
                    std::to_string(reply["frames"].get<long>()) + " frames");
    }
    return reply;
}

// ---------------------------------------------------------------- scenes and widgets

Automation::Reply Automation::SceneInfo(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: scene");
    Reply persistent = json::array();
    for (GameObject* root : engine_.persistentScene().roots())
        persistent.push_back(root->name());
    Reply reply = Ok();
    reply["scene"] = engine_.activeScene().name();
    reply["index"] = engine_.activeScene().buildIndex();
    reply["persistent"] = std::move(persistent);
    reply["frame"] = engine_.time().frameCount();
    reply["time"] = engine_.time().timePrecise();
    reply["timeScale"] = Num(engine_.time().timeScale());
    return reply;
}

Automation::Reply Automation::List(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: list");
    Reply buttons = json::array();
    for (platform::Button* button : engine_.FindObjectsOfType<platform::Button>(true)) {
        buttons.push_back({{"path", ObjectPath(button->gameObject())},
                           {"active", button->gameObject().activeInHierarchy()},
                           {"interactable", button->interactable},
                           {"pressable", button->CanPress()}});
    }
    Reply sliders = json::array();
    for (platform::Slider* slider : engine_.FindObjectsOfType<platform::Slider>(true)) {
        sliders.push_back({{"path", ObjectPath(slider->gameObject())},
                           {"active", slider->gameObject().activeInHierarchy()},
                           {"interactable", slider->interactable},
                           {"value", Num(slider->value())}});
    }
    Reply reply = Ok();
    reply["buttons"] = std::move(buttons);
    reply["sliders"] = std::move(sliders);
    return reply;
}

Automation::Reply Automation::Tap(const CommandArgs& args) {
    // Everything after the command word is the path, so names with spaces need no quoting.
    std::string_view path = args.Rest(1);
    if (path.empty()) return Fail("usage: tap PATH");
    GameObject* object = ResolveObjectPath(engine_, path);
    if (!object) return Fail("tap: no object " + Shown(path));
    auto* button = object->GetComponent<platform::Button>();
    if (!button) return Fail("tap: " + Shown(path) + " has no button");
    // Each reason for refusing has its own message, so a script can tell a hidden button from a
    // locked one. Press still has the last word below, and its refusal is reported as disabled.
    if (!object->activeInHierarchy()) return Fail("tap: " + Shown(path) + " is not active");
    if (!button->interactable) return Fail("tap: " + Shown(path) + " is not interactable");
    // Read first: what the click does may take the button away.
    Reply reply = Ok();
    reply["path"] = ObjectPath(*object);
    if (!button->Press()) return Fail("tap: " + Shown(path) + " is disabled");
    // The click runs before the answer is sent, so a button that asks the game to quit shows up in
    // its own reply.
    if (engine_.quitRequested()) reply["quit"] = true;
    return reply;
}

Automation::Reply Automation::Get(const CommandArgs& args) {
    std::string_view path = args.Rest(1);
    if (path.empty()) return Fail("usage: get PATH");
    GameObject* object = ResolveObjectPath(engine_, path);
    if (!object) return Fail("get: no object " + Shown(path));
    Reply reply = Ok();
    reply["path"] = ObjectPath(*object);
    reply["tag"] = object->tag();
    reply["activeSelf"] = object->activeSelf();
    reply["activeInHierarchy"] = object->activeInHierarchy();
    reply["position"] = ToJson(object->transform().position());
    reply["euler"] = ToJson(object->transform().eulerAngles());
    // The widgets of the object itself; the picture's colour before the text's.
    if (auto* widget = object->GetComponent<platform::Widget>()) {
        const platform::Rect& r = widget->rect;
        reply["rect"] = Reply::array({Num(r.x), Num(r.y), Num(r.width), Num(r.height)});
    }
    if (auto* raw = object->GetComponent<platform::RawImage>()) reply["color"] = ToJson(raw->color);
    if (auto* text = object->GetComponent<platform::Text>()) {
        reply["text"] = text->text;
        reply["color"] = ToJson(text->color);
    }
    if (auto* image = object->GetComponent<platform::Image>()) {
        reply["fill"] = Num(image->fillAmount);
        reply["color"] = ToJson(image->color);
    }
    // Several kinds of widget write the same keys, and a later block overwrites an earlier one. On
    // an object with both a toggle and a button, "interactable" is the button's, so the order of
    // these blocks is part of the answer.
    if (auto* toggle = object->GetComponent<platform::Toggle>()) {
        reply["interactable"] = toggle->interactable;
        reply["value"] = toggle->isOn();
    }
    if (auto* slider = object->GetComponent<platform::Slider>()) {
        reply["interactable"] = slider->interactable;
        reply["value"] = Num(slider->value());
        reply["min"] = Num(slider->minValue);
        reply["max"] = Num(slider->maxValue);
    }
    if (auto* button = object->GetComponent<platform::Button>()) {
        reply["interactable"] = button->interactable;
        reply["pressable"] = button->CanPress();
    }
    media::AddFields(*object, reply);
    return reply;
}

Automation::Reply Automation::Components(const CommandArgs& args) {
    std::string_view path = args.Rest(1);
    if (path.empty()) return Fail("usage: components PATH");
    GameObject* object = ResolveObjectPath(engine_, path);
    if (!object) return Fail("components: no object " + Shown(path));
    Reply list = json::array();
    for (const auto& component : object->components())
        list.push_back({{"type", media::TypeName(*component)}, {"enabled", component->enabled()}});
    Reply reply = Ok();
    reply["path"] = ObjectPath(*object);
    reply["components"] = std::move(list);
    return reply;
}

Automation::Reply Automation::Sky(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: sky");
    const platform::MaterialPtr& sky = engine_.renderSettings().skybox;
    Reply reply = Ok();
    // Without a skybox both keys are still sent, as null, so a script can read them without
    // testing for their presence.
    reply["sky"] = sky ? media::MaterialJson(*sky) : json(nullptr);
    reply["rotation"] = sky ? json(Num(sky->GetFloat("_Rotation"))) : json(nullptr);
    return reply;
}

Automation::Reply Automation::SliderSet(const CommandArgs& args) {
    if (args.size() < 3) return Fail("usage: slider PATH VALUE");
    const std::size_t n = args.size();
    // The value is the last word and the path is all the words between, as it may contain spaces.
    std::string_view path = args.Span(1, n - 1);
    // These bounds lie well inside what a float can hold, so the narrowing cast further down
    // cannot overflow.
    auto value = ParseNumber(args.word(n - 1), -1e9, 1e9);
    if (!value) return Fail("slider: VALUE must be a finite number");
    GameObject* object = ResolveObjectPath(engine_, path);
    if (!object) return Fail("slider: no object " + Shown(path));
    auto* slider = object->GetComponent<platform::Slider>();
    if (!slider) return Fail("slider: " + Shown(path) + " has no slider");
    if (!slider->isActiveAndEnabled()) return Fail("slider: " + Shown(path) + " is not active");
    if (!slider->interactable) return Fail("slider: " + Shown(path) + " is not interactable");
    Reply reply = Ok();
    reply["path"] = ObjectPath(*object);
    // The value-changed list may take the slider away.
    platform::Ref<platform::Slider> still(*slider);
    slider->SetValue(static_cast<float>(*value));
    // Reports what the slider holds after the change, not the number asked for, or null when the
    // slider is gone.
    reply["value"] = still ? json(Num(still->value())) : json(nullptr);
    return reply;
}

Automation::Reply Automation::Quit(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: quit");
    // Only a flag is set here. The loop looks at it after this command's answer has been written,
    // so the script still receives the reply to "quit".
    quit_ = true;
    Reply reply = Ok();
    reply["quit"] = true;
    return reply;
}

// ---------------------------------------------------------------- the loop

void RunAutomationLoop(Automation& automation, std::istream& in, std::ostream& out) {
    std::string line;
    auto answer = [&] {
        // An overlong line skips the comment test, so one that starts with '#' is refused and not
        // silently passed over.
        if (line.size() > Automation::kMaxLineBytes || !Automation::IsComment(line)) {
            out << automation.Execute(line) << '\n';
            // A script that waits for each answer before sending its next command would otherwise
            // hang on output still in the buffer.
            out.flush();
        }
        line.clear();
    };
    // Read by characters so that an endless line never grows past the limit: one byte over it
    // is kept, which is enough for the refusal.
    while (!automation.finished()) {
        int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            // A last line without a newline is still run. When nothing is left over, the end of
            // input gets no answer.
            if (!line.empty()) answer();
            break;
        }
        if (c == '\n') {
            answer();
        } else if (line.size() <= Automation::kMaxLineBytes) {
            // A line of 5000 bytes is held as 4097: the rest is read and thrown away up to the
            // newline, so that the next command starts on a fresh line.
            line.push_back(static_cast<char>(c));
        }
    }
}

}  // namespace stunt::app

#include "app/bot_script.h"

#include <ostream>
#include <stdexcept>

namespace stunt::app {
namespace {

nlohmann::json Parse(const std::string& answer) {
    return nlohmann::json::parse(answer);
}

}  // namespace

BotScript::BotScript(platform::Engine& engine, std::ostream* record)
    : automation_(engine), record_(record) {}

BotScript::~BotScript() = default;

bool Succeeded(const nlohmann::json& answer) {
    return answer.is_object() && answer.value("ok", false);
}

std::string BotScript::Do(std::string_view command) {
    FlushFrames();
    Write(command);
    return automation_.Execute(command);
}

nlohmann::json BotScript::Ask(std::string_view command) {
    return Parse(automation_.Execute(command));
}

nlohmann::json BotScript::Check(std::string_view command) {
    FlushFrames();
    const std::string answer = automation_.Execute(command);
    Write(std::string(kExpectPrefix) + answer);
    Write(command);
    return Parse(answer);
}

void BotScript::Frames(long count) {
    if (count <= 0) return;
    // Checked without parsing: this runs once a frame.
    const std::string answer = automation_.Execute("frames " + std::to_string(count));
    if (answer.find(R"("ok":true)") == std::string::npos)
        throw std::runtime_error("frames: " + answer);
    pending_frames_ += count;
}

void BotScript::Note(std::string_view text) {
    FlushFrames();
    Write("# " + std::string(text));
}

void BotScript::Finish() {
    FlushFrames();
    Write("quit");
    if (record_) record_->flush();
}

void BotScript::FlushFrames() {
    // One line stays within the command's limit of a million frames.
    while (pending_frames_ > 0) {
        const long run = std::min(pending_frames_, Automation::kMaxFrames);
        Write("frames " + std::to_string(run));
        pending_frames_ -= run;
    }
}

void BotScript::Write(std::string_view line) {
    if (record_) *record_ << line << '\n';
}

}  // namespace stunt::app

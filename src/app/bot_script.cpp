#include "app/bot_script.h"

#include <ostream>
#include <stdexcept>

namespace stunt::app {

BotScript::BotScript(platform::Engine& engine, std::ostream* record)
    : automation_(engine), record_(record) {}

BotScript::~BotScript() = default;

bool Succeeded(const nlohmann::json& answer) {
    return answer.is_object() && answer.value("ok", false);
}

nlohmann::json BotScript::Do(std::string_view command) {
    FlushFrames();
    Write(command);
    return automation_.Answer(command);
}

nlohmann::json BotScript::Ask(std::string_view command) {
    return automation_.Answer(command);
}

nlohmann::json BotScript::Check(std::string_view command) {
    FlushFrames();
    nlohmann::json answer = automation_.Answer(command);
    Write(std::string(kExpectPrefix) + Automation::Line(answer));
    Write(command);
    return answer;
}

void BotScript::Frames(long count) {
    if (count <= 0) return;
    const nlohmann::json answer = automation_.Answer("frames " + std::to_string(count));
    if (!Succeeded(answer)) throw std::runtime_error("frames: " + Automation::Line(answer));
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

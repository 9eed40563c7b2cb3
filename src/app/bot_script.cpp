#include "app/bot_script.h"

#include <charconv>
#include <cstdlib>
#include <ostream>

namespace stunt::app {
namespace {

// The shortest decimal from which `drive` (which reads a double and narrows it) gets the same
// float back; the double's own shortest form where the float's would round differently.
std::string Word(float value) {
    char text[40];
    // One byte kept for the end mark strtod reads up to.
    char* end = std::to_chars(text, text + sizeof text - 1, value).ptr;
    *end = '\0';
    if (static_cast<float>(std::strtod(text, nullptr)) == value) return std::string(text, end);
    end = std::to_chars(text, text + sizeof text, static_cast<double>(value)).ptr;
    return std::string(text, end);
}

}  // namespace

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
    automation_.RunFrames(count);
    pending_frames_ += count;
}

bool BotScript::Drive(float throttle, float steer, float brake, float handbrake) {
    FlushFrames();
    if (record_) {
        Write("drive " + Word(throttle) + " " + Word(steer) + " " + Word(brake) + " " +
              Word(handbrake));
    }
    return automation_.SetDrive(throttle, steer, brake, handbrake);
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

/*
 * Keeps a bounded queue of recent lines and echoes each new one to a sink, with one mutex guarding
 * the queue, its capacity and the sink. Write appends, trims the oldest lines and then echoes;
 * TakeLines empties the queue, while Lines only copies it.
 */
#include "platform/services/log.h"

#include <algorithm>
#include <cstdio>

namespace stunt::platform {

Log::Log() : sink_([](const LogLine& line) { std::fprintf(stderr, "%s\n", line.text.c_str()); }) {}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    kept_.push_back(LogLine{level, std::string(text)});
    while (kept_.size() > capacity_)
        kept_.pop_front();
    // The sink runs with the mutex held, so it must not call back into this log.
    if (sink_) sink_(kept_.back());
}

void Log::SetSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

std::vector<LogLine> Log::TakeLines() {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> lines(kept_.begin(), kept_.end());
    kept_.clear();
    return lines;
}

std::vector<LogLine> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return {kept_.begin(), kept_.end()};
}

bool Log::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const LogLine& line) { return line.text == text; });
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    kept_.clear();
}

void Log::SetCapacity(std::size_t lines) {
    std::lock_guard lock(mutex_);
    // At least one line is kept, because Write reads kept_.back() after trimming.
    capacity_ = std::max<std::size_t>(lines, 1);
    while (kept_.size() > capacity_)
        kept_.pop_front();
}

std::string MaskedForLog(std::string_view text, std::size_t max_bytes) {
    std::string masked(text.substr(0, max_bytes));
    for (char& c : masked) {
        // The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative and being
        // masked.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return masked;
}

}  // namespace stunt::platform

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace stunt::platform {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The platform log: plain lines at two levels. It keeps the most recent lines so that tests and
// the automation interface can read them back, and echoes to a sink (stderr unless replaced).
// Safe to call from any thread: downloads and file work report from worker threads.
class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    Log();

    void Info(std::string_view text);
    void Error(std::string_view text);
    void Write(LogLevel level, std::string_view text);

    // Replaces where lines are echoed; an empty sink echoes nowhere.
    void SetSink(Sink sink);

    // Lines written since the last call (oldest first), bounded by the capacity.
    std::vector<LogLine> TakeLines();
    // All kept lines, without consuming them.
    std::vector<LogLine> Lines() const;
    // True if a kept line equals text exactly (at any level).
    bool Contains(std::string_view text) const;
    void Clear();

    void SetCapacity(std::size_t lines);

  private:
    mutable std::mutex mutex_;
    std::deque<LogLine> kept_;
    std::size_t capacity_ = 10000;
    Sink sink_;
};

// Outside text for a log line: at most `max_bytes` of it, control bytes shown as '?', so that a
// newline in a file name or a setting cannot forge a line of its own.
std::string MaskedForLog(std::string_view text, std::size_t max_bytes);

}  // namespace stunt::platform

/*
 * Splits a command line into words and turns single words into checked numbers and switches. The
 * constructor stores each word as a view into the caller's text, and the accessors cut further
 * views from it, so the text must outlive both the object and the views it hands out. The parsers
 * are independent of the class and report bad input as an empty optional.
 */
#include "app/command_args.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/services/log.h"

namespace stunt::app {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

CommandArgs::CommandArgs(std::string_view line) : line_(line) {
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        // Trailing blanks lead here with start at the end of the line; the test keeps them from
        // adding an empty word.
        if (i > start) words_.push_back(line.substr(start, i - start));
    }
}

std::string_view CommandArgs::word(std::size_t index) const {
    return index < words_.size() ? words_[index] : std::string_view{};
}

std::string_view CommandArgs::Span(std::size_t first, std::size_t end) const {
    if (end > words_.size()) end = words_.size();
    if (first >= end) return {};
    const char* begin = words_[first].data();
    // Both words point into the same line, so the blanks between them come along: for "set Stars
    // 12 5", Span(1, 3) gives "Stars 12".
    const char* stop = words_[end - 1].data() + words_[end - 1].size();
    return std::string_view(begin, static_cast<std::size_t>(stop - begin));
}

std::optional<double> ParseNumber(std::string_view text, double low, double high) {
    if (text.empty()) return std::nullopt;
    // from_chars takes no leading '+'; a script may well write one.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // from_chars accepts a minus, so without this "+-5" would pass as -5.
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // from_chars also reads "inf" and "nan", and a NaN would slip through both range comparisons.
    if (!std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses a value that overflows 64 bits as well as "12x", where reading stops at the x.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

std::optional<bool> ParseSwitch(std::string_view text) {
    if (text == "on" || text == "true" || text == "1") return true;
    if (text == "off" || text == "false" || text == "0") return false;
    return std::nullopt;
}

std::string Shown(std::string_view text) {
    constexpr std::size_t kMax = 64;
    return "'" + platform::MaskedForLog(text, kMax) + (text.size() > kMax ? "...'" : "'");
}

}  // namespace stunt::app

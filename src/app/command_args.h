#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stunt::app {

// One command line split into words at blanks and tabs. Object paths and preference keys may
// hold blanks ("Stars 12", "Level Complete"), so a command takes them as a span of words, as
// written, with its fixed arguments counted from the end of the line.
class CommandArgs {
  public:
    explicit CommandArgs(std::string_view line);

    std::size_t size() const { return words_.size(); }
    bool empty() const { return words_.empty(); }
    std::string_view word(std::size_t index) const;
    // The text from word `first` to just before word `end` (exclusive), inner blanks kept;
    // empty when the range holds no word.
    std::string_view Span(std::size_t first, std::size_t end) const;
    // Words from `first` to the end of the line.
    std::string_view Rest(std::size_t first) const { return Span(first, words_.size()); }

  private:
    std::string_view line_;
    std::vector<std::string_view> words_;
};

// Strict number parsing for untrusted text: the whole word must be the number, finite, and
// within [low, high]. No exceptions, no locale.
std::optional<double> ParseNumber(std::string_view text, double low, double high);
std::optional<std::int64_t> ParseInteger(std::string_view text, std::int64_t low,
                                         std::int64_t high);
// "on"/"off", "true"/"false", "1"/"0".
std::optional<bool> ParseSwitch(std::string_view text);

// Untrusted text quoted back in an error message: cut short, control bytes masked.
std::string Shown(std::string_view text);

}  // namespace stunt::app

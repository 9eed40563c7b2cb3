#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace stunt::content {

// The value a content file's word stands for, from a table of words and values.
template <class T, std::size_t N>
std::optional<T> Named(const std::array<std::pair<std::string_view, T>, N>& names,
                       std::string_view word) {
    for (const auto& [n, v] : names)
        if (n == word) return v;
    return std::nullopt;
}

}  // namespace stunt::content

/*
 * Holds pixels given up front or paints them on first read. Concurrent readers share one painting:
 * the first runs the painter under the mutex and the others wait for its result.
 */
#include "platform/media/texture.h"

#include <utility>

namespace stunt::platform {

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : name(std::move(name)), width(width), height(height), pixels_(std::move(pixels)) {}

// painted_ is declared before paint_, so the null test runs before `paint` is moved from.
Texture::Texture(std::string name, int width, int height, Painter paint)
    : name(std::move(name)),
      width(width),
      height(height),
      painted_(paint == nullptr),
      paint_(std::move(paint)) {}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!painted()) {
        const std::lock_guard<std::mutex> lock(paint_mutex_);
        // Another thread may have finished painting while this one waited for the lock.
        if (!painted_.load(std::memory_order_relaxed)) {
            pixels_ = paint_();
            paint_ = nullptr;  // frees what the painting needed
            // Set last: the release pairs with the acquire in painted(), so whoever sees true also
            // sees the finished pixels.
            painted_.store(true, std::memory_order_release);
        }
    }
    return pixels_;
}

}  // namespace stunt::platform

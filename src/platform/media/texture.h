#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace stunt::platform {

// A picture: named, with its size and (when decoded or generated) RGBA8 pixels. A picture
// painted by code may wait to be painted until its pixels are first read: headless runs build
// many scenes and never look at their pictures.
class Texture {
  public:
    // Returns width * height * 4 bytes.
    using Painter = std::function<std::vector<std::uint8_t>()>;

    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> pixels = {});
    // Painted by `paint` the first time its pixels are read, on whichever thread reads them.
    Texture(std::string name, int width, int height, Painter paint);
    // Pixels may be painted in place on a read: a copy would paint them twice.
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&&) = delete;
    Texture& operator=(Texture&&) = delete;
    ~Texture() = default;

    std::string name;
    int width = 0;
    int height = 0;

    // width * height * 4 bytes, or empty if not loaded.
    const std::vector<std::uint8_t>& pixels() const;
    // False while a picture painted on read has not been read yet.
    bool painted() const { return painted_.load(std::memory_order_acquire); }

  private:
    mutable std::mutex paint_mutex_;
    mutable std::atomic<bool> painted_{true};
    mutable Painter paint_;
    mutable std::vector<std::uint8_t> pixels_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace stunt::platform

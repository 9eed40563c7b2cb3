#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "desktop/gl_types.h"
#include "platform/media/material.h"

namespace stunt::desktop {

// The GL copies of the engine's textures, shared by the scene and widget drawing. A texture is
// uploaded on first use and again when its pixels change size or place; textures the game has
// let go are freed by Collect(). Needs a current GL context for every call.
class TextureCache {
  public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    ~TextureCache();

    // The GL texture for `texture`, or 0 when it has no pixels (or their size does not match).
    GlName Get(const platform::TexturePtr& texture);
    // Frees the GL textures of engine textures that no longer exist.
    void Collect();
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<platform::Texture> owner;
        GlName id = 0;
        const std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        int width = 0;
        int height = 0;
    };
    static bool Matches(const Entry& entry, const platform::Texture& texture);
    static void Upload(Entry& entry, const platform::Texture& texture);

    std::unordered_map<const platform::Texture*, Entry> entries_;
};

}  // namespace stunt::desktop

/*
 * Keeps one GL texture per engine texture, keyed by the engine object's address and held beside a
 * weak pointer, so an entry never keeps its engine texture alive. Get() compares the buffer
 * address and sizes recorded at the last upload and uploads again when they differ. Collect()
 * drops the entries whose owner has gone.
 */
#include "desktop/texture_cache.h"

#include <GL/glcorearb.h>

namespace stunt::desktop {

namespace {

// Four bytes per pixel: a 2 x 3 texture must hold exactly 24. The upload reads that many from the
// buffer, so a shorter one must not get through. The casts widen before the multiplication.
bool HasValidPixels(const platform::Texture& t) {
    return t.width > 0 && t.height > 0 &&
           t.pixels().size() ==
               static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4u;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries_)
        glDeleteTextures(1, &entry.id);
}

bool TextureCache::Matches(const Entry& entry, const platform::Texture& texture) {
    // Compares the buffer's address and sizes, not the pixel values.
    return entry.data == texture.pixels().data() && entry.bytes == texture.pixels().size() &&
           entry.width == texture.width && entry.height == texture.height;
}

void TextureCache::Upload(Entry& entry, const platform::Texture& texture) {
    // Id 0 marks an entry never uploaded. Later uploads reuse the name.
    if (entry.id == 0) glGenTextures(1, &entry.id);
    glBindTexture(GL_TEXTURE_2D, entry.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width, texture.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    entry.data = texture.pixels().data();
    entry.bytes = texture.pixels().size();
    entry.width = texture.width;
    entry.height = texture.height;
}

GLuint TextureCache::Get(const platform::TexturePtr& texture) {
    if (!texture || !HasValidPixels(*texture)) return 0;
    Entry& entry = entries_[texture.get()];
    // A new texture at the address of a freed one is a different texture.
    if (entry.owner.lock() != texture) {
        entry.owner = texture;
        // A valid texture's buffer is not empty, so null cannot match and the upload below must
        // run.
        entry.data = nullptr;
    }
    if (!Matches(entry, *texture)) Upload(entry, *texture);
    return entry.id;
}

void TextureCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // erase() returns the next entry, so only the other branch steps forward.
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace stunt::desktop

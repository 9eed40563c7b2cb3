/*
 * Turns an image file into a Texture using the engine's file system and decoder services. Each
 * step that fails returns null, and only missing services are logged here, so callers must handle
 * a null texture.
 */
#include "platform/media/texture_file.h"

#include "platform/scene/engine.h"
#include "platform/services/file_system.h"
#include "platform/services/image_decoder.h"

namespace stunt::platform {

TexturePtr LoadTextureFile(Engine& engine, const std::filesystem::path& relative) {
    FileSystem* files = engine.Get<FileSystem>();
    ImageDecoder* decoder = engine.Get<ImageDecoder>();
    if (!files || !decoder) {
        engine.log().Error("Cannot load " + relative.string() +
                           ": no file system or image decoder service");
        return nullptr;
    }
    if (!files->Exists(relative)) return nullptr;
    // Resolving confines the path to the data directory, links included.
    std::optional<std::filesystem::path> file = files->Resolve(relative);
    if (!file) return nullptr;
    // The decoder gets the resolved path, not the caller's relative one, so the confinement above
    // applies to what is opened.
    std::optional<Picture> image = decoder->DecodeFile(*file);  // size-limited by the decoder
    if (!image) return nullptr;
    // The pixels are moved in already decoded, so the texture counts as painted from the start.
    return std::make_shared<Texture>(relative.filename().string(), static_cast<int>(image->width),
                                     static_cast<int>(image->height), std::move(image->pixels));
}

}  // namespace stunt::platform

/*
 * Turns picture files or bytes in memory into pixels. Both entry points apply the file size limit
 * and then meet in Decode, which picks the decoder from the leading bytes and logs its failures. A
 * file that cannot be read or is too large is logged before Decode is reached, so each failure
 * gives one line.
 */
#include "backends/image_decoders.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "backends/jpeg_decoder.h"
#include "backends/png_decoder.h"
#include "platform/services/file_system.h"

namespace stunt::backends {

ImageDecoders::ImageDecoders(platform::Log& log, platform::ImageLimits limits)
    : log_(log), limits_(limits) {}

std::optional<platform::Picture> ImageDecoders::DecodeFile(const std::filesystem::path& file) {
    std::string error;
    auto bytes = platform::ReadWholeFile(file, limits_.max_file_bytes, error);
    if (!bytes) {
        log_.Error(fmt::format("picture {}: {}", file.string(), error));
        return std::nullopt;
    }
    return Decode(*bytes, file.string());
}

std::optional<platform::Picture> ImageDecoders::DecodeMemory(std::span<const std::uint8_t> bytes) {
    // Decode does not compare the byte count with this limit itself. A size equal to the limit
    // passes.
    if (bytes.size() > limits_.max_file_bytes) {
        log_.Error(fmt::format("picture in memory: larger than {} bytes", limits_.max_file_bytes));
        return std::nullopt;
    }
    return Decode(bytes, "in memory");
}

std::optional<platform::Picture> ImageDecoders::Decode(std::span<const std::uint8_t> bytes,
                                                       std::string_view what) {
    std::string error;
    std::optional<platform::Picture> image;
    if (LooksLikePng(bytes)) {
        image = DecodePng(bytes, limits_, error);
    } else if (LooksLikeJpeg(bytes)) {
        image = DecodeJpeg(bytes, limits_, error);
    } else {
        error = "neither a PNG nor a JPEG file";
    }
    // The decoders report through error and leave the logging to this line, where the picture's
    // name is known.
    if (!image) log_.Error(fmt::format("picture {}: {}", what, error));
    return image;
}

}  // namespace stunt::backends

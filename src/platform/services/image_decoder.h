#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stunt::platform {

// A decoded picture: RGBA, 8 bits per channel, rows from the top, no padding.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Bounds on what a picture file may make us allocate (pictures come from the network).
struct ImageLimits {
    std::uint32_t max_width = 8192;
    std::uint32_t max_height = 8192;
    std::uint64_t max_pixels = std::uint64_t{16} * 1024 * 1024;
    std::uint64_t max_file_bytes = std::uint64_t{32} * 1024 * 1024;
};

// Empty when a picture of that size may be decoded, else why not.
std::string CheckImageSize(std::uint32_t width, std::uint32_t height, const ImageLimits& limits);

// Decodes PNG and JPEG pictures, told apart by their first bytes. A missing, truncated, over-limit
// or unknown file gives nothing and a log line.
class ImageDecoder {
  public:
    virtual ~ImageDecoder() = default;

    virtual std::optional<Picture> DecodeFile(const std::filesystem::path& file) = 0;
    virtual std::optional<Picture> DecodeMemory(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace stunt::platform

#include "backends/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace stunt::backends {
namespace {

// Shared with libpng's callbacks. Plain data only: libpng leaves by longjmp, which skips
// destructors, so nothing with one may live in the frames it jumps across.
struct PngState {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    bool warned;
    char message[256];
};

PngState* StateOf(png_structp png) {
    return static_cast<PngState*>(png_get_error_ptr(png));
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    std::snprintf(StateOf(png)->message, sizeof StateOf(png)->message, "%s", message);
    png_longjmp(png, 1);
}

// Noted and turned into a failure once libpng returns (longjmp is only promised from errors).
void OnPngWarning(png_structp png, png_const_charp message) {
    PngState* state = StateOf(png);
    if (!state->warned) std::snprintf(state->message, sizeof state->message, "%s", message);
    state->warned = true;
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (length > state->size - state->offset) png_error(png, "the file is truncated");
    std::memcpy(out, state->data + state->offset, length);
    state->offset += length;
}

// The two calls that can longjmp, each in a function of its own with no C++ objects in it.
bool ReadPngHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Whatever the file holds comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

bool LooksLikePng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

std::optional<platform::Picture> DecodePng(std::span<const std::uint8_t> bytes,
                                           const platform::ImageLimits& limits,
                                           std::string& error) {
    PngState state{bytes.data(), bytes.size(), 0, false, {}};
    PngReader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, &OnPngError, &OnPngWarning);
    if (reader.png) reader.info = png_create_info_struct(reader.png);
    if (!reader.info) {
        error = "out of memory";
        return std::nullopt;
    }
    png_set_read_fn(reader.png, &state, &ReadFromMemory);
    png_set_user_limits(reader.png, limits.max_width, limits.max_height);
    // Bounds the memory of ancillary chunks (compressed text and profiles can be bombs too).
    png_set_chunk_cache_max(reader.png, 128);
    png_set_chunk_malloc_max(reader.png, png_alloc_size_t{8} * 1024 * 1024);
    // Benign errors (bad CRCs in ancillary chunks and the like) are errors here.
    png_set_benign_errors(reader.png, 0);

    auto failed = [&]() -> std::optional<platform::Picture> {
        error = state.message[0] ? state.message : "not a valid PNG file";
        return std::nullopt;
    };
    if (!ReadPngHeader(reader.png, reader.info) || state.warned) return failed();

    platform::Picture image;
    image.width = png_get_image_width(reader.png, reader.info);
    image.height = png_get_image_height(reader.png, reader.info);
    error = platform::CheckImageSize(image.width, image.height, limits);
    if (!error.empty()) return std::nullopt;
    const std::size_t stride = std::size_t{image.width} * 4;
    if (png_get_rowbytes(reader.png, reader.info) != stride) {
        error = "unexpected PNG row layout";
        return std::nullopt;
    }
    image.pixels.resize(stride * image.height);
    std::vector<png_bytep> rows(image.height);
    for (std::uint32_t y = 0; y < image.height; ++y)
        rows[y] = image.pixels.data() + y * stride;
    if (!ReadPngRows(reader.png, reader.info, rows.data()) || state.warned) return failed();
    return image;
}

}  // namespace stunt::backends

/*
 * Reads the drawn frame back from GL into a picture and encodes a picture as an 8-bit RGBA PNG
 * through libpng. WritePng checks the sizes, opens a partial file and hands it to Encode, which
 * sets up libpng's structures and the row pointers; WriteRows then makes the calls that may jump
 * out on an error. Failure reasons travel in the caller's `error` string, which libpng also holds
 * as its error pointer.
 */
#include "desktop/screenshot.h"

#include <GL/glcorearb.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

namespace stunt::desktop {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// libpng reports errors by longjmp; this keeps the message instead.
void PngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // An error handler must not return to libpng. For an error while writing, this jump lands at
    // the setjmp in WriteRows.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Only plain values live here, so that libpng's longjmp skips no destructor.
bool WriteRows(png_structp png, png_infop info, std::FILE* out, png_uint_32 width,
               png_uint_32 height, png_bytepp rows) {
    // Zero on the first pass, non-zero when PngError jumps back here. It has to come before the
    // calls below, which may fail.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

bool Encode(std::FILE* out, const platform::Picture& picture, std::string& error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(picture.height);
    // The entries point into the picture without copying: at width 2, row 3 starts at byte 3 * 2 *
    // 4 = 24. The size check in WritePng keeps these indexes in range.
    for (std::uint32_t y = 0; y < picture.height; ++y)
        rows[y] = const_cast<png_bytep>(&picture.pixels[std::size_t{y} * picture.width * 4]);
    const bool ok = info && WriteRows(png, info, out, picture.width, picture.height, rows.data());
    if (!info) error = "out of memory";
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

}  // namespace

platform::Picture ReadFramebuffer(int width, int height) {
    platform::Picture picture;
    if (width <= 0 || height <= 0) return picture;
    picture.width = static_cast<std::uint32_t>(width);
    picture.height = static_cast<std::uint32_t>(height);
    const std::size_t row = std::size_t{picture.width} * 4;
    std::vector<std::uint8_t> bottom_up(row * picture.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The finished frame is in the back buffer until the buffers are swapped.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    picture.pixels.resize(bottom_up.size());
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        // GL hands over the bottom row first: at height 3, y = 0 takes row 2.
        const std::uint8_t* from = &bottom_up[(picture.height - 1 - y) * row];
        std::copy(from, from + row, &picture.pixels[y * row]);
    }
    // The window has no use for alpha: keep the picture opaque as it was seen.
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4)
        picture.pixels[i] = 255;
    return picture;
}

bool WritePng(const std::filesystem::path& file, const platform::Picture& picture,
              std::string& error) {
    if (picture.width == 0 || picture.height == 0 ||
        picture.pixels.size() != std::size_t{picture.width} * picture.height * 4) {
        error = "no picture to write";
        return false;
    }
    // Written beside the target and renamed, so a failure leaves no broken file behind.
    std::filesystem::path partial = file;
    partial += ".part";
    bool ok = false;
    {
        // The inner scope closes the file before the rename or removal below.
        std::unique_ptr<std::FILE, FileCloser> out(std::fopen(partial.c_str(), "wb"));
        if (!out) {
            error = "cannot write " + partial.string();
            return false;
        }
        ok = Encode(out.get(), picture, error);
        // Pushes out what stdio still buffers, so that a full disk shows up before the rename.
        if (ok && std::fflush(out.get()) != 0) {
            error = "cannot write " + partial.string();
            ok = false;
        }
    }
    std::error_code ec;
    if (ok) std::filesystem::rename(partial, file, ec);
    if (ok && ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        ok = false;
    }
    // Also clears up after a failed rename. Passing `ec` keeps remove from throwing, and `error`
    // keeps the first reason.
    if (!ok) std::filesystem::remove(partial, ec);
    return ok;
}

}  // namespace stunt::desktop

#include "backends/jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <limits>

namespace stunt::backends {
namespace {

// Plain data only: the error handler leaves libjpeg by longjmp, which skips destructors.
struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is a pointer to this
    std::jmp_buf jump;
    bool warned;
    char message[JMSG_LENGTH_MAX];
};

JpegErrors* ErrorsOf(j_common_ptr info) {
    return reinterpret_cast<JpegErrors*>(info->err);
}

[[noreturn]] void OnJpegError(j_common_ptr info) {
    (*info->err->format_message)(info, ErrorsOf(info)->message);
    std::longjmp(ErrorsOf(info)->jump, 1);
}

// Level -1 is a warning about damaged data; higher levels are trace messages.
void OnJpegMessage(j_common_ptr info, int level) {
    JpegErrors* errors = ErrorsOf(info);
    if (level >= 0 || errors->warned) return;
    (*info->err->format_message)(info, errors->message);
    errors->warned = true;
}

// The calls that can longjmp, each in a function of its own with no C++ objects in it.
bool CreateJpeg(jpeg_decompress_struct* info, JpegErrors* errors, const std::uint8_t* data,
                unsigned long size) {
    if (setjmp(errors->jump)) return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, size);
    return true;
}

bool ReadJpegHeader(jpeg_decompress_struct* info, JpegErrors* errors) {
    if (setjmp(errors->jump)) return false;
    jpeg_read_header(info, TRUE);
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(info);
    return true;
}

bool ReadJpegPixels(jpeg_decompress_struct* info, JpegErrors* errors, std::uint8_t* pixels,
                    std::size_t stride) {
    if (setjmp(errors->jump)) return false;
    jpeg_start_decompress(info);
    while (info->output_scanline < info->output_height && !errors->warned) {
        JSAMPROW row = pixels + std::size_t{info->output_scanline} * stride;
        jpeg_read_scanlines(info, &row, 1);
    }
    if (!errors->warned) jpeg_finish_decompress(info);
    return true;
}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool created = false;
    JpegReader() = default;
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

}  // namespace

bool LooksLikeJpeg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

std::optional<platform::Picture> DecodeJpeg(std::span<const std::uint8_t> bytes,
                                            const platform::ImageLimits& limits,
                                            std::string& error) {
    if (bytes.size() > std::numeric_limits<unsigned long>::max()) {
        error = "the file is too large";
        return std::nullopt;
    }
    JpegReader reader;
    reader.info.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = &OnJpegError;
    reader.errors.manager.emit_message = &OnJpegMessage;
    auto failed = [&]() -> std::optional<platform::Picture> {
        error = reader.errors.message[0] ? reader.errors.message : "not a valid JPEG file";
        return std::nullopt;
    };
    // The library's state is set up even when this fails, so it is always destroyed.
    reader.created = true;
    if (!CreateJpeg(&reader.info, &reader.errors, bytes.data(),
                    static_cast<unsigned long>(bytes.size()))) {
        return failed();
    }
    if (!ReadJpegHeader(&reader.info, &reader.errors) || reader.errors.warned) return failed();

    platform::Picture image;
    image.width = reader.info.output_width;
    image.height = reader.info.output_height;
    error = platform::CheckImageSize(image.width, image.height, limits);
    if (!error.empty()) return std::nullopt;
    if (reader.info.out_color_components != 4) {
        error = "unexpected JPEG colour layout";
        return std::nullopt;
    }
    const std::size_t stride = std::size_t{image.width} * 4;
    image.pixels.resize(stride * image.height);
    if (!ReadJpegPixels(&reader.info, &reader.errors, image.pixels.data(), stride) ||
        reader.errors.warned) {
        return failed();
    }
    return image;
}

}  // namespace stunt::backends

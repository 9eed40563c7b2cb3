/*
 * Builds small PNG and JPEG pictures in memory with libpng and libjpeg, cuts, damages or relabels
 * some of them, and checks what the decoder makes of each. Good pictures must come back as RGBA
 * bytes, four to a pixel; bad ones must give an empty result and one error line. The tests in the
 * fixture share one decoder setup and one log, which is cleared before each bad picture so that
 * its lines can be counted.
 */
#include "backends/image_decoders.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>

#include <jpeglib.h>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The write callback for libpng, which may call it many times with pieces of varying length; it
// finds the output vector through the pointer that MakePng registered.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// color_type PNG_COLOR_TYPE_RGBA (4 channels), _RGB (3) or _GRAY (1).
Bytes MakePng(std::uint32_t width, std::uint32_t height, int color_type, const Bytes& pixels) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &AppendToVector, nullptr);
    png_set_IHDR(png, info, width, height, 8, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row length comes from the buffer, not from the colour type: 3x2 RGBA is 24 bytes, so 24
    // / 2 gives 12 a row. The height must not be zero, and the buffer must hold exactly the rows.
    const std::size_t stride = pixels.size() / height;
    for (std::uint32_t y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels.data() + y * stride));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// noise: bits of each sample scrambled, so that the file has a long scan.
Bytes MakeJpeg(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
               std::uint8_t b, std::uint8_t noise = 0) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler is set before the compressor is created, because creation itself reports
    // failures through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates one with malloc and enlarges it as needed. The
    // pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps the quantization tables within the baseline range; JpegClaiming looks for a
    // baseline frame header.
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(std::size_t{width} * 3);
    for (std::size_t x = 0; x < width; ++x) {
        row[x * 3] = r;
        row[x * 3 + 1] = g;
        row[x * 3 + 2] = b;
    }
    // A fixed seed gives the same picture on each run, so the offsets cut out of it do not move.
    std::uint32_t state = 99;
    while (info.next_scanline < height) {
        for (auto& sample : row) {
            state = state * 1664525u + 1013904223u;
            // The row is not reset between scan lines, so the scrambling builds up from one line
            // to the next. With noise 0 the mask clears each change and the flat colour stays.
            sample ^= static_cast<std::uint8_t>(state >> 24) & noise;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out first, since destroying the compressor does not free the buffer and
    // the caller has to.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Just a signature and a header chunk with a correct CRC: a file that claims any size.
Bytes PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    // The last four bytes are the big-endian length of the header chunk's data, 13. The length
    // stays out of the second vector because a PNG checksum covers only the chunk's type and data.
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    Bytes chunk = {'I', 'H', 'D', 'R'};
    for (std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk.push_back((v >> shift) & 0xff);
    }
    // Eight bits a sample and colour type 6, which is RGBA, then the default compression and
    // filter and no interlacing.
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    const auto crc = crc32(0, chunk.data(), static_cast<uInt>(chunk.size()));
    out.insert(out.end(), chunk.begin(), chunk.end());
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((crc >> shift) & 0xff);
    return out;
}

// Rewrites the frame header's dimensions of a baseline JPEG.
Bytes JpegClaiming(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // After the two marker bytes come a two-byte length and one precision byte, so the height
        // starts at +5 and the width at +7, high byte first: 60000 is stored as 0xea, 0x60. A
        // picture without this marker is returned unchanged.
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {
            jpeg[i + 5] = height >> 8;
            jpeg[i + 6] = height & 0xff;
            jpeg[i + 7] = width >> 8;
            jpeg[i + 8] = width & 0xff;
            break;
        }
    }
    return jpeg;
}

// An offset halfway through the scan data, past every table: libjpeg only warns there.
std::size_t CutInScan(const Bytes& jpeg) {
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        // With the scan marker at 600 in a file of 1000 bytes, the cut falls at 600 + 400 / 2 =
        // 800.
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) return i + (jpeg.size() - i) / 2;
    }
    return jpeg.size();
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // decoder opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

class ImageTest : public ::testing::Test {
  protected:
    ImageTest() { log_.SetSink({}); }

    stunt::testing::ScratchDir dir_;
    platform::Log log_;
    // Built from log_, so it has to stay declared after it.
    ImageDecoders decoder_{log_};
};

TEST_F(ImageTest, DecodesPngsOfEachColourTypeToRgba) {
    // The third pixel is blue with alpha 0 and must keep its blue: colours are not multiplied by
    // alpha.
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,
                        1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12};
    auto image = decoder_.DecodeMemory(MakePng(3, 2, PNG_COLOR_TYPE_RGBA, rgba));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3u);
    EXPECT_EQ(image->height, 2u);
    EXPECT_EQ(image->pixels, rgba);

    image = decoder_.DecodeMemory(MakePng(2, 1, PNG_COLOR_TYPE_RGB, {10, 20, 30, 40, 50, 60}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (Bytes{10, 20, 30, 255, 40, 50, 60, 255}));

    image = decoder_.DecodeMemory(MakePng(2, 1, PNG_COLOR_TYPE_GRAY, {7, 200}));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels, (Bytes{7, 7, 7, 255, 200, 200, 200, 255}));
}

// The format comes from the bytes, not from the name.
TEST_F(ImageTest, DecodesJpegFilesWhateverTheirName) {
    WriteFile(dir_.path() / "com.other.png", MakeJpeg(16, 8, 200, 40, 90));
    const auto image = decoder_.DecodeFile(dir_.path() / "com.other.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16u);
    EXPECT_EQ(image->height, 8u);
    ASSERT_EQ(image->pixels.size(), 16u * 8 * 4);
    for (std::size_t i = 0; i < image->pixels.size(); i += 4) {
        // JPEG is lossy, so the colours may drift a little; alpha is not stored in the file and
        // must be exactly opaque.
        EXPECT_NEAR(image->pixels[i], 200, 6);
        EXPECT_NEAR(image->pixels[i + 1], 40, 6);
        EXPECT_NEAR(image->pixels[i + 2], 90, 6);
        EXPECT_EQ(image->pixels[i + 3], 255);
    }
}

TEST_F(ImageTest, BadFilesGiveNothingAndALogLine) {
    Bytes pixels(std::size_t{64} * 64 * 4, 77);
    const Bytes png = MakePng(64, 64, PNG_COLOR_TYPE_RGBA, pixels);
    const Bytes jpeg = MakeJpeg(64, 64, 1, 2, 3, 0xff);
    // CutInScan returns the whole size when it finds no scan, which would make the cut picture a
    // complete one. This check stops the test in that case.
    ASSERT_LT(CutInScan(jpeg) + 100, jpeg.size()) << "the fixture needs a longer scan";
    Bytes random(4096);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = (i * 2654435761u) >> 13;
    Bytes bad_crc = png;
    bad_crc[png.size() / 2] ^= 0xff;  // inside the picture data
    // The last 12 bytes of a PNG are its closing chunk (length, type and checksum, four bytes
    // each), so without them the picture data is complete and the file must still be refused. The
    // claimed sizes come with correct headers, so the refusal has to rest on the dimensions or on
    // the data that is lacking.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"random bytes", random},
        {"png signature only", Bytes(png.begin(), png.begin() + 8)},
        {"truncated png", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"png without its end", Bytes(png.begin(), png.end() - 12)},
        {"damaged png", bad_crc},
        {"truncated jpeg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
        {"jpeg cut inside its picture data", Bytes(jpeg.begin(), jpeg.begin() + CutInScan(jpeg))},
        {"jpeg markers only", {0xff, 0xd8, 0xff, 0xd9}},
        {"png claiming 100000x100000", PngHeaderClaiming(100000, 100000)},
        {"png claiming 0x5", PngHeaderClaiming(0, 5)},
        {"jpeg claiming 60000x60000", JpegClaiming(jpeg, 60000, 60000)},
    };
    for (const auto& [what, bytes] : cases) {
        const fs::path file = dir_.path() / "picture.png";
        WriteFile(file, bytes);
        log_.Clear();
        EXPECT_FALSE(decoder_.DecodeFile(file)) << what;
        const auto lines = log_.Lines();
        // One failure must give one line, even where the codec may have several complaints about
        // the same file.
        ASSERT_EQ(lines.size(), 1u) << what;
        EXPECT_EQ(lines[0].level, platform::LogLevel::Error) << what;
        EXPECT_EQ(lines[0].text.rfind("picture " + file.string() + ": ", 0), 0u) << lines[0].text;
    }
    EXPECT_FALSE(decoder_.DecodeFile(dir_.path() / "missing.png"));
}

TEST_F(ImageTest, LimitsApplyToBothFormats) {
    const Bytes png = MakePng(64, 64, PNG_COLOR_TYPE_RGBA, Bytes(std::size_t{64} * 64 * 4, 9));
    const Bytes jpeg = MakeJpeg(64, 64, 1, 2, 3);
    platform::ImageLimits narrow;
    narrow.max_width = 32;
    platform::ImageLimits few_pixels;
    few_pixels.max_pixels = 1000;
    platform::ImageLimits small_file;
    small_file.max_file_bytes = 100;
    // Each set of limits breaks one rule: 64 is wider than 32, 64 * 64 = 4096 is more than 1000
    // pixels, and the byte limit holds for pictures in memory too.
    for (const auto& limits : {narrow, few_pixels, small_file}) {
        ImageDecoders limited(log_, limits);
        EXPECT_FALSE(limited.DecodeMemory(png));
        EXPECT_FALSE(limited.DecodeMemory(jpeg));
    }
    // The same bytes decode without the tightened limits, so the refusals above came from the
    // limits and not from the pictures.
    EXPECT_TRUE(decoder_.DecodeMemory(png));
    EXPECT_TRUE(decoder_.DecodeMemory(jpeg));
}

}  // namespace
}  // namespace stunt::backends

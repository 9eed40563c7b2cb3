// Pictures come from a download. Whatever the bytes, the decoder gives nothing or a picture
// whose pixel buffer matches its size and the limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "backends/image_decoders.h"
#include "fuzz_support.h"
#include "platform/services/log.h"

using stunt::fuzz::FuzzCheck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    stunt::platform::Log log;
    log.SetSink({});
    // Small limits keep the fuzzer's runs fast; the checks are the same at any size.
    stunt::platform::ImageLimits limits;
    limits.max_width = 1024;
    limits.max_height = 1024;
    limits.max_pixels = std::uint64_t{256} * 1024;
    stunt::backends::ImageDecoders decoders(log, limits);

    const auto picture = decoders.DecodeMemory(std::span(data, size));
    if (picture) {
        FuzzCheck(picture->width > 0 && picture->height > 0, "a decoded picture is not empty");
        FuzzCheck(picture->width <= limits.max_width && picture->height <= limits.max_height,
                  "a decoded picture is within the limits");
        FuzzCheck(picture->pixels.size() == std::size_t{picture->width} * picture->height * 4,
                  "the pixel buffer is width * height * 4 bytes");
    } else {
        FuzzCheck(!log.Lines().empty(), "a failed decode writes a log line");
    }
    return 0;
}

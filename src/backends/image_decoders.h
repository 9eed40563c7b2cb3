#pragma once

#include "platform/services/image_decoder.h"
#include "platform/services/log.h"

namespace stunt::backends {

// PNG (libpng) and JPEG (libjpeg-turbo) behind one decoder, picked by the file's magic bytes
// rather than its extension. Failures give nothing and one log line naming the file and why.
class ImageDecoders : public platform::ImageDecoder {
  public:
    explicit ImageDecoders(platform::Log& log, platform::ImageLimits limits = {});

    std::optional<platform::Picture> DecodeFile(const std::filesystem::path& file) override;
    std::optional<platform::Picture> DecodeMemory(std::span<const std::uint8_t> bytes) override;

  private:
    std::optional<platform::Picture> Decode(std::span<const std::uint8_t> bytes,
                                            std::string_view what);

    platform::Log& log_;
    platform::ImageLimits limits_;
};

}  // namespace stunt::backends

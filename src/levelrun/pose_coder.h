#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stunt::game {

// Packs series of whole numbers that change smoothly (a ghost's quantised poses) into few bytes,
// without loss: each value is predicted from the two before it in its own series, and what the
// prediction missed is written by an adaptive binary range coder, so the common small misses
// cost a bit or two. The decoder is safe on any input: it never reads past the bytes it is given
// and reports a value that does not fit.
class PoseEncoder {
  public:
    explicit PoseEncoder(std::size_t series);
    // One value per series, in series order; steps follow one another.
    void Add(std::span<const std::int32_t> step);
    // The bytes so far, finished; the encoder is spent afterwards.
    std::vector<std::uint8_t> Finish();

  private:
    void Put(std::size_t series, std::int64_t miss);
    void Bit(std::uint16_t& probability, int bit);
    void ShiftLow();

    std::vector<std::int32_t> before_, before2_;
    std::vector<std::uint16_t> models_;
    std::vector<std::uint8_t> out_;
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t cache_size_ = 1;
    std::uint64_t steps_ = 0;
};

class PoseDecoder {
  public:
    PoseDecoder(std::size_t series, std::span<const std::uint8_t> bytes);
    // The next step's values; false when the bytes are spent or a value does not fit.
    bool Next(std::span<std::int32_t> step);

  private:
    bool Get(std::size_t series, std::int64_t& miss);
    int Bit(std::uint16_t& probability);
    std::uint8_t Byte();

    std::vector<std::int32_t> before_, before2_;
    std::vector<std::uint16_t> models_;
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    std::size_t overrun_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint32_t code_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace stunt::game

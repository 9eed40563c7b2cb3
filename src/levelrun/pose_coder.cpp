/*
 * Turns steps into prediction misses, then bits, then bytes, and back. Add passes each miss
 * through Put, Bit and ShiftLow, and Finish flushes what is held; Next undoes this through Get,
 * Bit and Byte. Both sides rebuild the same history, models and step count, so they need the same
 * series count, and a change to prediction, model choice or adaptation must be made in both.
 */
#include "levelrun/pose_coder.h"

#include <cstdint>
#include <utility>

namespace stunt::game {
namespace {

constexpr int kProbabilityBits = 11;
constexpr std::uint16_t kEven = 1 << (kProbabilityBits - 1);
constexpr int kAdaptShift = 5;  // how fast a model follows what it sees
// Refilling whenever the range drops below this keeps range_ >> 11 at 8192 or more, so a bound
// never rounds down to zero.
constexpr std::uint32_t kTop = 1u << 24;
// A miss is a difference of values within 32 bits and a prediction within 34: its zigzag form
// plus one has at most 36 bits, so at most 35 bits follow its leading one.
constexpr int kMaxExponent = 35;
// Per series: the unary exponent, then the first bit after the leading one, per exponent.
constexpr std::size_t kModelsPerSeries = std::size_t{2} * (kMaxExponent + 1);

// Continues a straight line: after 10 and 13 it expects 16. The first step has no history and
// expects 0, the second repeats the first.
std::int64_t Predict(std::uint64_t step, std::int32_t before, std::int32_t before2) {
    if (step == 0) return 0;
    if (step == 1) return before;
    return 2 * static_cast<std::int64_t>(before) - before2;
}

std::uint64_t ZigZag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t UnZigZag(std::uint64_t u) {
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

int Exponent(std::uint64_t value) {  // position of the leading one; value > 0
    int n = 0;
    while (value >> (n + 1))
        ++n;
    return n;
}

}  // namespace

PoseEncoder::PoseEncoder(std::size_t series)
    : before_(series), before2_(series), models_(series * kModelsPerSeries, kEven) {}

void PoseEncoder::Add(std::span<const std::int32_t> step) {
    for (std::size_t s = 0; s < before_.size() && s < step.size(); ++s) {
        Put(s, step[s] - Predict(steps_, before_[s], before2_[s]));
        before2_[s] = before_[s];
        before_[s] = step[s];
    }
    ++steps_;
}

// Writes the zigzag form plus one as a unary exponent, then the bits below its leading one. A miss
// of 2 becomes 5, binary 101: exponent 2 goes out as 1, 1, 0, followed by 0 and 1.
void PoseEncoder::Put(std::size_t series, std::int64_t miss) {
    std::uint16_t* m = &models_[series * kModelsPerSeries];
    const std::uint64_t value = ZigZag(miss) + 1;
    const int n = Exponent(value);
    for (int i = 0; i < n; ++i)
        Bit(m[i], 1);
    // At the largest exponent the closing 0 is left out, since Get stops counting there by itself.
    if (n < kMaxExponent) Bit(m[n], 0);
    for (int i = n - 1; i >= 0; --i) {
        // Lower bits are coded at even odds; the copy is remade each time, which discards Bit's
        // adaptation.
        std::uint16_t fixed = kEven;
        Bit(i == n - 1 ? m[kMaxExponent + 1 + n] : fixed, static_cast<int>((value >> i) & 1));
    }
}

void PoseEncoder::Bit(std::uint16_t& probability, int bit) {
    // The adaptation shift stalls a probability at 31 and 2017, so neither bit's share of the
    // range becomes empty.
    const std::uint32_t bound = (range_ >> kProbabilityBits) * probability;
    if (bit == 0) {
        range_ = bound;
        probability += ((1u << kProbabilityBits) - probability) >> kAdaptShift;
    } else {
        low_ += bound;
        range_ -= bound;
        probability -= probability >> kAdaptShift;
    }
    while (range_ < kTop) {
        range_ <<= 8;
        ShiftLow();
    }
}

// cache_size_ counts the held byte plus the 0xFF bytes after it. With 0x12 and two 0xFF held, a
// carry writes 0x13, 0x00, 0x00.
void PoseEncoder::ShiftLow() {
    // A carry out of the low 32 bits reaches the bytes still held back.
    if (static_cast<std::uint32_t>(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = static_cast<std::uint8_t>(low_ >> 32);
        std::uint8_t held = cache_;
        do {
            out_.push_back(static_cast<std::uint8_t>(held + carry));
            held = 0xFF;
        } while (--cache_size_ != 0);
        cache_ = static_cast<std::uint8_t>(low_ >> 24);
    }
    ++cache_size_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
}

std::vector<std::uint8_t> PoseEncoder::Finish() {
    for (int i = 0; i < 5; ++i)
        ShiftLow();
    return std::move(out_);
}

PoseDecoder::PoseDecoder(std::size_t series, std::span<const std::uint8_t> bytes)
    : before_(series), before2_(series), models_(series * kModelsPerSeries, kEven), in_(bytes) {
    // The first byte is the encoder's initial zero cache_; it shifts out of the 32-bit code_,
    // leaving the next four.
    for (int i = 0; i < 5; ++i)
        code_ = (code_ << 8) | Byte();
}

std::uint8_t PoseDecoder::Byte() {
    if (at_ < in_.size()) return in_[at_++];
    ++overrun_;
    return 0;
}

int PoseDecoder::Bit(std::uint16_t& probability) {
    const std::uint32_t bound = (range_ >> kProbabilityBits) * probability;
    int bit = 0;
    if (code_ < bound) {
        range_ = bound;
        probability += ((1u << kProbabilityBits) - probability) >> kAdaptShift;
    } else {
        code_ -= bound;
        range_ -= bound;
        probability -= probability >> kAdaptShift;
        bit = 1;
    }
    while (range_ < kTop) {
        range_ <<= 8;
        code_ = (code_ << 8) | Byte();
    }
    return bit;
}

bool PoseDecoder::Get(std::size_t series, std::int64_t& miss) {
    std::uint16_t* m = &models_[series * kModelsPerSeries];
    int n = 0;
    while (n < kMaxExponent && Bit(m[n]) == 1)
        ++n;
    std::uint64_t value = 1;
    for (int i = n - 1; i >= 0; --i) {
        std::uint16_t fixed = kEven;
        value = (value << 1) |
                static_cast<std::uint64_t>(Bit(i == n - 1 ? m[kMaxExponent + 1 + n] : fixed));
    }
    miss = UnZigZag(value - 1);
    return overrun_ == 0;
}

bool PoseDecoder::Next(std::span<std::int32_t> step) {
    if (step.size() < before_.size()) return false;
    for (std::size_t s = 0; s < before_.size(); ++s) {
        std::int64_t miss = 0;
        if (!Get(s, miss)) return false;
        const std::int64_t value = Predict(steps_, before_[s], before2_[s]) + miss;
        if (value < INT32_MIN || value > INT32_MAX) return false;
        step[s] = static_cast<std::int32_t>(value);
    }
    // History moves only after every value has decoded. A failed step has already advanced the
    // models and the input, so it cannot be retried.
    for (std::size_t s = 0; s < before_.size(); ++s) {
        before2_[s] = before_[s];
        before_[s] = step[s];
    }
    ++steps_;
    return true;
}

}  // namespace stunt::game

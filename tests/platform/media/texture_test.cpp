#include "platform/media/texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace stunt::platform {
namespace {

// Threads that read a picture painted on read at the same moment get one painting between
// them, and every one of them sees it whole.
TEST(Texture, PaintedOnReadIsPaintedOnceHoweverManyReadItAtOnce) {
    constexpr std::size_t kBytes = std::size_t{64} * 64 * 4;
    std::atomic<int> paintings{0};
    Texture picture("racing", 64, 64, [&] {
        ++paintings;
        return std::vector<std::uint8_t>(kBytes, 7);
    });
    EXPECT_FALSE(picture.painted());
    std::vector<const std::uint8_t*> seen(8, nullptr);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] {
            const std::vector<std::uint8_t>& pixels = picture.pixels();
            if (pixels.size() == kBytes && pixels.back() == 7) seen[i] = pixels.data();
        });
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(paintings, 1);
    EXPECT_TRUE(picture.painted());
    for (const std::uint8_t* data : seen)
        EXPECT_EQ(data, picture.pixels().data());
}

// A picture given its pixels (decoded from a file) is whole from the start.
TEST(Texture, GivenPixelsAreThereAtOnce) {
    const Texture loaded("loaded", 1, 1, std::vector<std::uint8_t>{1, 2, 3, 4});
    EXPECT_TRUE(loaded.painted());
    EXPECT_EQ(loaded.pixels(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace stunt::platform

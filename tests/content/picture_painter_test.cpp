#include "content/picture_painter.h"

#include <gtest/gtest.h>

#include <atomic>

namespace stunt::content {
namespace {

// A picture is only promised when it is asked for: its name and size are known at once, its
// pixels are painted on its canvas when first read, and a second ask by the same key shares it
// without painting anything.
TEST(CachedPicture, IsPaintedOnItsCanvasWhenFirstReadAndSharedByItsKey) {
    static std::atomic<int> paintings{0};
    auto ask = [] {
        return CachedPicture("test|promised", {"promised", 3, 2, {0, 0, 1, 1}},
                             [](PicturePainter& p) {
                                 ++paintings;
                                 p.at(1, 0) = {1, 0, 0, 1};
                             });
    };
    const platform::TexturePtr picture = ask();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name, "promised");
    EXPECT_EQ(picture->width, 3);
    EXPECT_EQ(picture->height, 2);
    EXPECT_FALSE(picture->painted());
    EXPECT_EQ(ask(), picture);
    EXPECT_EQ(paintings, 0);

    const std::vector<std::uint8_t>& pixels = picture->pixels();
    ASSERT_EQ(pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(paintings, 1);
    // Row by row from the canvas's colour, with what the painting changed.
    const std::vector<std::uint8_t> first_row{0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 255, 255};
    EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + 12), first_row);
    EXPECT_EQ(&ask()->pixels(), &pixels);
    EXPECT_EQ(paintings, 1);
}

}  // namespace
}  // namespace stunt::content

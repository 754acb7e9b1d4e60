/*
 * Checks the PNG writer against known checksums, by a round trip through decode_png, and on input
 * it must refuse.
 */
#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

#include "render/PngReader.h"
#include "render/PngWriter.h"

namespace render_test {
namespace {

TEST(PngWriter, ChecksumsMatchTheirDefinitions) {
    const std::uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(render::PngWriter::crc32(iend, 4), 0xAE426082u);
    const std::uint8_t wiki[] = {'W', 'i', 'k', 'i', 'p', 'e', 'd', 'i', 'a'};
    EXPECT_EQ(render::PngWriter::adler32(wiki, sizeof wiki), 0x11E60398u);
}

TEST(PngWriter, PicturesComeBackPixelForPixel) {
    // Large enough to need more than one stored block.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{200, 150}}) {
        // At 200 by 150 the rows take 150 * 801 = 120150 bytes, and a stored block holds at most
        // 65535.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        // The varying pattern makes shifted or swapped bytes show up in the comparison.
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
        Picture p = decode_png(render::PngWriter::encode(w, h, rgba));
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
        EXPECT_EQ(p.rgba, rgba);
    }
    // One byte short of the 2 * 2 * 4 = 16 needed.
    EXPECT_THROW(render::PngWriter::encode(2, 2, std::vector<std::uint8_t>(15)),
                 std::invalid_argument);
    EXPECT_THROW(render::PngWriter::write("/nonexistent-folder/x.png", 1, 1, {0, 0, 0, 255}),
                 std::runtime_error);
}

}  // namespace
}  // namespace render_test
#endif

/*
 * Tests the QR encoder. qrCode turns text into a grid of modules, rasterizeQrCode draws the grid
 * as a grayscale image, and qrCodeImage does both in one call. The tests check the pixel layout,
 * the capacity limit, and, when a decoder is installed, that the image reads back as the original
 * text.
 */
#include "discovery/process_runner.h"
#include "discovery/qr_code.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace quaymark {

using namespace std::chrono_literals;

namespace {

// Writes a binary PGM (P5, maxval 255) with one byte per pixel, row after row, so an external
// decoder can read the image.
void writePgm(const std::filesystem::path& path, const GrayImage& image) {
    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << image.width << ' ' << image.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(image.pixels.data()),
              static_cast<std::streamsize>(image.pixels.size()));
}

} // namespace

TEST(QrCode, RasterisesEachModuleAsAnEightPixelSquareInsideTheQuietZone) {
    const auto code = qrCode("http://192.168.1.20:3000");
    ASSERT_TRUE(code);
    EXPECT_EQ(code->size, 25); // version 2 at level M holds these 24 bytes
    const auto image = rasterizeQrCode(*code);
    // Side length in pixels: the 25 modules plus the quiet-zone margin on both sides, times 8
    // pixels per module.
    const int side = (25 + 2 * qrQuietZone) * 8;
    ASSERT_EQ(image.width, side);
    ASSERT_EQ(image.height, side);
    ASSERT_EQ(image.pixels.size(), static_cast<size_t>(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Maps each pixel back to its module by dividing by 8 and removing the margin. A
            // result below 0 or at 25 or above lies in the quiet zone and must be white (255);
            // dark modules must be black (0).
            const int mx = x / 8 - qrQuietZone, my = y / 8 - qrQuietZone;
            const bool inside = mx >= 0 && my >= 0 && mx < 25 && my < 25;
            const uint8_t expected = inside && code->isDark(mx, my) ? 0 : 255;
            ASSERT_EQ(image.pixels[static_cast<size_t>(y * side + x)], expected) << x << "," << y;
        }
    // The finder pattern's top-left corner is dark.
    EXPECT_TRUE(code->isDark(0, 0));
}

TEST(QrCode, ADecoderReadsTheImageBack) {
    const auto zbarimg = firstExecutablePath({"/usr/bin/zbarimg"});
    // The decoder is optional on the machine, so the test is skipped rather than failed when it is
    // absent.
    if (!zbarimg) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    test::TempDir dir;
    for (const std::string& text : std::vector<std::string>{
             "http://192.168.1.20:3000", "http://10.0.0.5:5173/" + std::string(300, 'q')}) {
        const auto image = qrCodeImage(text);
        ASSERT_TRUE(image);
        writePgm(dir / "code.pgm", *image);
        EXPECT_EQ(
            runCommand(*zbarimg, {"--quiet", "--raw", (dir / "code.pgm").string()}, {.timeout = 30s}).output,
            text + "\n");
    }
}

TEST(QrCode, NoneWhenTheTextDoesNotFit) {
    // 2331 bytes fit and one byte more does not. 5000 bytes also fail as an image, and empty text
    // gives no image.
    EXPECT_TRUE(qrCode(std::string(2331, 'a'))); // the most bytes level M holds
    EXPECT_FALSE(qrCode(std::string(2332, 'a')));
    EXPECT_FALSE(qrCodeImage(std::string(5000, 'x')));
    EXPECT_FALSE(qrCodeImage(""));
}

} // namespace quaymark

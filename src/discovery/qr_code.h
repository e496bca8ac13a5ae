#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quaymark {

// A QR code's modules, without the quiet zone.
struct QrCode {
    int size = 0;                 // modules per side
    std::vector<uint8_t> modules; // row by row, 1 for a dark module

    bool isDark(int x, int y) const { return modules[static_cast<size_t>(y) * size + x] != 0; }
};

// An 8-bit grey image, row by row: 0 black, 255 white.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Light modules drawn around the code, as the QR standard asks for readers to find it.
inline constexpr int qrQuietZone = 4;

// The QR code of the text's UTF-8 bytes at error-correction level M; none when the text is empty
// or longer than a code holds.
std::optional<QrCode> qrCode(std::string_view text);

// Draws each module as a square of pixels, without smoothing, inside the quiet zone.
GrayImage rasterizeQrCode(const QrCode& code, int pixelsPerModule = 8);

// The QR code of a text at 8 pixels per module; none when the code cannot be made.
std::optional<GrayImage> qrCodeImage(std::string_view text);

} // namespace quaymark

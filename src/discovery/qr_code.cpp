/*
 * Encodes text as a QR code through libqrencode and draws it as a grey bitmap. qrCode copies the
 * library's module grid into a 0/1 vector. rasterizeQrCode scales each dark module up to a black
 * square and leaves the quiet zone white. qrCodeImage chains the two at 8 pixels per module.
 */
#include "discovery/qr_code.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <qrencode.h>

namespace quaymark {

std::optional<QrCode> qrCode(std::string_view text) {
    // The length must fit libqrencode's int size argument.
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    // Byte mode for the whole text: the data is exactly its UTF-8 bytes.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                          0, QR_ECLEVEL_M),
        &QRcode_free);
    // A null result or an empty grid means no code could be made.
    if (!encoded || encoded->width <= 0) return std::nullopt;
    QrCode code;
    code.size = encoded->width;
    const size_t count = static_cast<size_t>(code.size) * static_cast<size_t>(code.size);
    code.modules.resize(count);
    // libqrencode keeps the module colour in the lowest bit; the others describe its role.
    std::transform(encoded->data, encoded->data + count, code.modules.begin(),
                   [](unsigned char m) { return static_cast<uint8_t>(m & 1); });
    return code;
}

GrayImage rasterizeQrCode(const QrCode& code, int pixelsPerModule) {
    const int scale = std::max(pixelsPerModule, 1);
    // E.g. a 25-module code at scale 8 gives (25 + 8) * 8 = 264 pixels per side; a scale below 1
    // becomes 1.
    const int side = (code.size + 2 * qrQuietZone) * scale;
    GrayImage image{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side, 255)};
    for (int y = 0; y < code.size; ++y)
        for (int x = 0; x < code.size; ++x) {
            if (!code.isDark(x, y)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                const size_t row = static_cast<size_t>((y + qrQuietZone) * scale + dy) * side;
                std::fill_n(image.pixels.begin() + static_cast<ptrdiff_t>(row + (x + qrQuietZone) * scale),
                            scale, 0);
            }
        }
    return image;
}

std::optional<GrayImage> qrCodeImage(std::string_view text) {
    const auto code = qrCode(text);
    if (!code) return std::nullopt;
    return rasterizeQrCode(*code, 8);
}

} // namespace quaymark

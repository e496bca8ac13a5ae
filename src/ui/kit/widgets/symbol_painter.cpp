#include "ui/kit/widgets/symbol_painter.h"

#include "ui/kit/symbol_table.h"

#include <QFile>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

namespace quaymark {

namespace {

// The symbol glyphs fill about 20 of their 24-unit square; a glyph of this em size looks as large as
// a symbol set in a text font of the asked point size.
constexpr double kEmPerPoint = 1.2;

const QByteArray& symbolFontData() {
    static const QByteArray data = [] {
        QFile file(QStringLiteral(":/quaymark/fonts/symbols.ttf"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return data;
}

// One font read once; glyph outlines scale exactly, so every size comes from this one.
constexpr double kReferenceEm = 100;

// Never destroyed: a font engine must not outlive the application object at exit.
const QRawFont& symbolFont() {
    static const QRawFont* font = new QRawFont(symbolFontData(), kReferenceEm);
    return *font;
}

} // namespace

QPainterPath symbolPath(const std::string& name, const QRectF& box, double pointSize) {
    const auto code = symbolCodepoint(name);
    if (!code || pointSize <= 0 || !symbolFont().isValid()) return {};
    const quint32 index = symbolFont().glyphIndexesForString(QString::fromUcs4(&*code, 1)).value(0);
    if (index == 0) return {};
    const double scale = pointSize * kEmPerPoint / kReferenceEm;
    QPainterPath path = QTransform::fromScale(scale, scale).map(symbolFont().pathForGlyph(index));
    // The glyphs are drawn centred in their own square, so centring the ink centres the square.
    path.translate(box.center() - path.boundingRect().center());
    return path;
}

bool drawSymbol(QPainter& painter, const std::string& name, const QRectF& box, double pointSize,
                const QColor& color) {
    const QPainterPath path = symbolPath(name, box, pointSize);
    if (path.isEmpty()) return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
    return true;
}

} // namespace quaymark

#include "ui/window/palette/palette_list.h"

#include "ui/kit/kit_geometry.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace quaymark {

namespace {

// An armed kill turns into its confirmation look on this spring.
constexpr Spring kArmSpring{0.5, 0.85};
constexpr double kTile = 28;
constexpr double kInset = 10; // the row's own padding left and right
constexpr double kGap = 12;

// "Ctrl+R" as one cap per key.
QWidget* hintCaps(const std::string& hint, QWidget* parent) {
    auto* caps = new QWidget(parent);
    auto* row = new QHBoxLayout(caps);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(KeycapMetrics{}.spacing));
    for (const QString& key : QString::fromStdString(hint).split(u'+', Qt::SkipEmptyParts))
        row->addWidget(new Keycaps(QStringList{key}, caps));
    caps->setAccessibleName(QString::fromStdString(hint));
    caps->setAttribute(Qt::WA_TransparentForMouseEvents);
    caps->adjustSize();
    return caps;
}

QColor blend(const QColor& from, const QColor& to, double t) {
    if (t <= 0) return from;
    if (t >= 1) return to;
    const auto mix = [t](float a, float b) { return a + static_cast<float>(t) * (b - a); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

PaletteList::PaletteList(std::function<void(int)> clicked, QWidget* parent)
    : QWidget(parent), clicked_(std::move(clicked)), arm_(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    arm_->setStartValue(0.0);
    arm_->setEndValue(1.0);
    useSpring<kArmSpring>(arm_);
    connect(arm_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        armProgress_ = value.toDouble();
        update();
    });
}

void PaletteList::setRows(std::vector<Row> rows, int highlighted) {
    rows_ = std::move(rows);
    highlighted_ = highlighted;
    const auto armed = std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.armed; });
    const std::string armedId = armed == rows_.end() ? std::string() : armed->id;
    if (armedId != armedId_) {
        armedId_ = armedId;
        arm_->stop();
        armProgress_ = 1;
        if (!armedId.empty()) startOrFinish(arm_);
    }
    const auto hint = std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.shortcutHint; });
    const int hintRow = hint == rows_.end() ? -1 : static_cast<int>(hint - rows_.begin());
    if (hintRow < 0) {
        retireWidget(std::exchange(hint_, nullptr));
    } else if (!hint_) {
        hint_ = hintCaps(hint->subtitle, this);
        hint_->show();
    }
    hintRow_ = hintRow;
    setFixedHeight(contentHeight());
    placeHint();
    update();
}

QString PaletteList::text() const {
    QStringList lines;
    for (const Row& row : rows_)
        lines << QString::fromStdString(row.titleLine + "\t" + row.subtitle);
    return lines.join(u'\n');
}

QRect PaletteList::rowRect(int index) const {
    return QRect(kPadding, kPadding + index * (kRowHeight + kSpacing), width() - 2 * kPadding, kRowHeight);
}

int PaletteList::contentHeight() const {
    const int n = static_cast<int>(rows_.size());
    return n == 0 ? 0 : 2 * kPadding + n * kRowHeight + (n - 1) * kSpacing;
}

void PaletteList::placeHint() {
    if (!hint_ || hintRow_ < 0) return;
    const QRect row = rowRect(hintRow_);
    const QSize size = hint_->sizeHint();
    hint_->setGeometry(row.right() + 1 - static_cast<int>(kInset) - size.width(),
                       row.center().y() - size.height() / 2 + 1, size.width(), size.height());
}

void PaletteList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeHint();
}

void PaletteList::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = resolveColor(NamedColor::primary, palette());
    const QColor secondary = resolveColor(NamedColor::secondary, palette());
    const QColor red = resolveColor(NamedColor::red, palette());
    const QFont titleFont = kitFont(13, QFont::Medium);
    const QFont subtitleFont = kitFont(11.5);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        const QRectF row = rowRect(i);
        if (!row.intersects(event->rect())) continue; // only the rows on screen
        const Row& r = rows_[static_cast<std::size_t>(i)];
        if (i == highlighted_)
            painter.fillPath(continuousRoundedRect(row, 9),
                             withOpacity(resolveColor(NamedColor::accent, palette()), 0.16));
        const QColor tint = resolveColor(r.tint, palette());
        const QRectF tile(row.left() + kInset, row.center().y() - kTile / 2, kTile, kTile);
        const double armed = r.armed ? armProgress_ : 0;
        painter.fillPath(continuousRoundedRect(tile, 7), blend(withOpacity(tint, 0.14), red, armed));
        drawSymbol(painter, r.symbol, tile, 12, blend(tint, QColor(Qt::white), armed));

        double right = row.right() - kInset;
        if (!r.shortcutHint) {
            const QString subtitle = QString::fromStdString(r.subtitle);
            const double width = subtitleMetrics.horizontalAdvance(subtitle);
            painter.setFont(subtitleFont);
            painter.setPen(secondary);
            painter.drawText(QRectF(right - width, row.top(), width + 1, row.height()),
                             Qt::AlignRight | Qt::AlignVCenter, subtitle);
            right -= width;
        } else if (hint_) {
            right -= hint_->width();
        }
        const double left = tile.right() + kGap;
        const double room = std::max(0.0, right - kGap - left);
        painter.setFont(titleFont);
        painter.setPen(blend(primary, red, armed));
        painter.drawText(QRectF(left, row.top(), room, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(QString::fromStdString(r.titleLine), Qt::ElideRight, room));
    }
}

void PaletteList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (rowRect(i).contains(at)) {
            if (clicked_) clicked_(i);
            return;
        }
    }
}

} // namespace quaymark

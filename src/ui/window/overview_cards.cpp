/*
 * Builds the Overview's widgets: the glow behind the header, the statistic cards, the running
 * cards and the event rows. StatCard and RunningCard put their content in a card frame through
 * liftedCard, which gives that frame a hover lift, and act on a left-button release inside their
 * bounds. Text goes through textLabel, which shows plain text and tints it only for a non-primary
 * colour. RunningCard reads the store's clock and health records when built and reaches the store
 * only weakly from its open button.
 */
#include "ui/window/overview_cards.h"

#include "store/port_store.h"
#include "ui/kit/row_text.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/port_menu.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/window/hover_lift.h"
#include "ui/window/symbol_badge.h"
#include "ui/window/symbol_view.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// The colour is resolved against the palette passed in, and the label's palette changes only for a
// non-primary colour, so primary text keeps the inherited WindowText.
QLabel* textLabel(const QString& text, QFont font, const QPalette& palette,
                  NamedColor color = NamedColor::primary) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    if (color != NamedColor::primary) {
        QPalette tinted = label->palette();
        tinted.setColor(QPalette::WindowText, resolveColor(color, palette));
        label->setPalette(tinted);
    }
    return label;
}

// Wraps content in the card background and lifts it on hover.
void liftedCard(QWidget* owner, QWidget* content, double padding) {
    // The owner gets the frame as its only item through a fresh layout, so it must not already
    // have one; the lift goes on the frame, not the owner.
    auto* frame = card(content, padding, 16);
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    HoverLift::apply(frame);
}

} // namespace

HeaderGlow::HeaderGlow(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to whatever lies beneath the glow.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HeaderGlow::paintEvent(QPaintEvent*) {
    // Blurred circles drawn as radial gradients that fade out over the blur radius.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const struct {
        QColor color;
        double opacity;
        double diameter;
        QPointF offset;
    } circles[] = {
        {resolveColor(NamedColor::accent, palette()), 0.16, 420, {-160, -200}},
        {resolveColor(NamedColor::purple, palette()), 0.10, 380, {220, -220}},
    };
    for (const auto& circle : circles) {
        // Each circle is solid to 90 px inside its edge and fades to nothing 90 px outside it: the
        // 420 circle gets radius 300, holds its colour to stop 120 / 300 = 0.4 and reaches zero at
        // 1.
        const double radius = circle.diameter / 2 + 90;
        QRadialGradient gradient(centre + circle.offset, radius);
        gradient.setColorAt(0, withOpacity(circle.color, circle.opacity));
        gradient.setColorAt((circle.diameter / 2 - 90) / radius, withOpacity(circle.color, circle.opacity));
        gradient.setColorAt(1, withOpacity(circle.color, 0));
        painter.setBrush(gradient);
        painter.drawEllipse(centre + circle.offset, radius, radius);
    }
}

StatCard::StatCard(const StatTile& tile, std::function<void()> action, QWidget* parent)
    : QWidget(parent), action_(std::move(action)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(new SymbolBadge(tile.symbol, 13, tile.tint, 30, 15));
    iconRow->addStretch(1);
    column->addLayout(iconRow);
    value_ = textLabel(QString::number(tile.value), kitFont(30, QFont::Bold, FontDesign::rounded), palette());
    column->addWidget(value_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = textLabel(QString::fromStdString(tile.title), kitFont(12, QFont::Medium), palette(),
                       NamedColor::secondary);
    texts->addWidget(title_);
    // The detail label is built only when the tile carries a detail.
    if (tile.detail) {
        detail_ =
            textLabel(QString::fromStdString(*tile.detail), kitFont(11), palette(), NamedColor::secondary);
        texts->addWidget(detail_);
    }
    column->addLayout(texts);
    liftedCard(this, content, 16);
    // Expanding horizontally, so the row's equal stretch gives every tile the same share.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (action_) setCursor(Qt::PointingHandCursor);
}

QString StatCard::title() const {
    return title_->text();
}

QString StatCard::value() const {
    return value_->text();
}

QString StatCard::detail() const {
    return detail_ ? detail_->text() : QString();
}

void StatCard::mouseReleaseEvent(QMouseEvent* event) {
    // Runs only for a left release inside the card, so dragging off before release cancels; the
    // event still goes on to QWidget.
    if (action_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        action_();
    QWidget::mouseReleaseEvent(event);
}

RunningCard::RunningCard(std::shared_ptr<PortStore> store, RowEntry entry, std::function<void()> onSelect,
                         QWidget* parent)
    : QWidget(parent), store_(std::move(store)), entry_(std::move(entry)), onSelect_(std::move(onSelect)) {
    const ListeningPort& port = entry_.port;
    // Title and subtitle are worked out once, from the port and the clock's time at construction.
    const RowText text = rowText(port, store_->clock().now());
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* top = new QHBoxLayout;
    top->addWidget(new IconTile(toolStyle(port), 38), 0, Qt::AlignTop);
    top->addStretch(1);
    // The dot appears only when runningCardHealth yields a state for this entry from the current
    // health records.
    if (auto health = runningCardHealth(entry_, store_->health.get())) {
        auto* dot = new HealthDot(*health, 8, true);
        dot->setContentsMargins(6, 6, 6, 6);
        dot->setObjectName("healthDot");
        top->addWidget(dot, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(textLabel(QString::fromStdString(text.title), kitFont(14, QFont::DemiBold), palette()));
    // With an empty subtitle the port's command is shown instead.
    const std::string second = text.subtitle.empty() ? port.command : text.subtitle;
    auto* subtitle =
        textLabel(QString::fromStdString(second), kitFont(11.5), palette(), NamedColor::secondary);
    subtitle->setObjectName("subtitle");
    texts->addWidget(subtitle);
    column->addLayout(texts);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(5);
    // One pill for each port runningPills gives for the entry, with its number and prominence.
    for (const RunningPill& pill : runningPills(entry_))
        footer->addWidget(new PortPill(QString::number(pill.number), pill.prominent));
    footer->addStretch(1);
    if (entry_.isWeb) {
        // The button holds only a weak pointer, so it never keeps the store alive, and a click
        // after the store is gone does nothing.
        std::weak_ptr<PortStore> weak = store_;
        footer->addWidget(
            new IconButton("Open in Browser", "arrow.up.right", NamedColor::secondary, [weak, port] {
                if (auto strong = weak.lock()) strong->openInBrowser(port);
            }));
    }
    column->addLayout(footer);

    liftedCard(this, content, 14);
    setToolTip(QString::fromStdString(rowTooltip(port)));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QString::fromStdString(text.title));
}

void RunningCard::mouseReleaseEvent(QMouseEvent* event) {
    // Same rule as the stat cards: only a left release inside the card calls the selection
    // callback.
    if (onSelect_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onSelect_();
    QWidget::mouseReleaseEvent(event);
}

void RunningCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu;
    // The menu lives on the stack; exec blocks until it closes, with the port menu attached for
    // this entry's port.
    attachPortMenu(menu, store_, entry_.port, entry_.isWeb);
    menu.exec(event->globalPos());
}

EventRow::EventRow(const PortEvent& event, Date now, QWidget* parent) : QWidget(parent) {
    // Started events are green with a play symbol, stopped ones secondary with a stop symbol; the
    // symbol's accessible name says which.
    const NamedColor color = event.started ? NamedColor::green : NamedColor::secondary;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);
    auto* icon = new SymbolBadge(event.started ? "play.fill" : "stop.fill", 8, color, 22, 6);
    icon->setAccessibleName(event.started ? "Started" : "Stopped");
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(
        textLabel(QString::fromStdString(event.name), kitFont(12.5, QFont::DemiBold), palette()));
    summary_ =
        textLabel(QString::fromStdString(eventSummary(event)), kitFont(11), palette(), NamedColor::secondary);
    texts->addWidget(summary_);
    row->addLayout(texts);
    row->addSpacing(6);
    row->addStretch(1);
    // The label shows the time relative to the given now; the tooltip shows the event's own time
    // in the locale's short format.
    auto* time = textLabel(QString::fromStdString(shortRelativeTime(event.date, now)), kitFont(11), palette(),
                           NamedColor::secondary);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(event.date.time_since_epoch()).count());
    time->setToolTip(QLocale().toString(when, QLocale::ShortFormat));
    row->addWidget(time);
    setFixedHeight(40);
}

QString EventRow::summary() const {
    return summary_->text();
}

} // namespace quaymark

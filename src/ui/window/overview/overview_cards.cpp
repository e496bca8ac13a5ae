#include "ui/window/overview/overview_cards.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/row_text.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/port_menu.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/hover_lift.h"
#include "ui/window/parts/symbol_badge.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/parts/web_preview_image.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <utility>

namespace quaymark {

namespace {

// A tile's count rolls on a soft spring.
constexpr Spring kTileRollSpring{0.5, 0.85};

// Wraps content in the card background and lifts it on hover.
void liftedCard(QWidget* owner, QWidget* content, double padding) {
    auto* frame = card(content, padding, 16);
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    HoverLift::apply(owner); // on the cell itself, so its effect is the one an entrance shares
}

// A tile or card that assistive tools see as one button with a press action, or, when it does
// nothing, as a plain group.
class PressableAccessible : public QAccessibleWidget {
  public:
    PressableAccessible(QWidget* widget, bool pressable, std::function<void()> press)
        : QAccessibleWidget(widget, pressable ? QAccessible::Button : QAccessible::Grouping),
          press_(pressable ? std::move(press) : nullptr) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (press_) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        if (press_ && name == pressAction())
            press_();
        else
            QAccessibleWidget::doAction(name);
    }

  private:
    std::function<void()> press_;
};

QAccessibleInterface* cardAccessible(const QString&, QObject* object) {
    if (auto* tile = qobject_cast<StatCard*>(object))
        return new PressableAccessible(tile, tile->isPressable(), [tile] { tile->press(); });
    if (auto* card = qobject_cast<RunningCard*>(object))
        return new PressableAccessible(card, true, [card] { card->press(); });
    return nullptr;
}

void installCardAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(cardAccessible);
        return true;
    }();
    (void)installed;
}

QString portList(const std::vector<RunningPill>& pills) {
    QStringList numbers;
    for (const RunningPill& pill : pills)
        numbers << QString::number(pill.number);
    return (pills.size() == 1 ? "port " : "ports ") + numbers.join(", ");
}

} // namespace

HeaderGlow::HeaderGlow(QWidget* parent) : QWidget(parent) {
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
    installCardAccessibility();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(new SymbolBadge(tile.symbol, 13, tile.tint, 30, 15));
    iconRow->addStretch(1);
    column->addLayout(iconRow);
    value_ = new RollingNumber(kitFont(30, QFont::Bold, FontDesign::rounded), NamedColor::primary, nullptr,
                               kTileRollSpring);
    value_->setValue(static_cast<long long>(tile.value));
    column->addWidget(value_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = textLabel(QString::fromStdString(tile.title), kitFont(12, QFont::Medium), NamedColor::secondary);
    texts->addWidget(title_);
    detail_ = textLabel(QString::fromStdString(tile.detail.value_or("")), kitFont(11), NamedColor::secondary);
    detail_->setVisible(tile.detail.has_value());
    // Four tiles share a narrow page: their words wrap rather than widen it.
    title_->setWordWrap(true);
    detail_->setWordWrap(true);
    texts->addWidget(detail_);
    column->addLayout(texts);
    liftedCard(this, content, 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (action_) setCursor(Qt::PointingHandCursor);
    describe();
}

void StatCard::setTile(const StatTile& tile) {
    value_->setValue(static_cast<long long>(tile.value));
    detail_->setText(QString::fromStdString(tile.detail.value_or("")));
    // Hidden before a first show would not count as hidden: ask what was set, not what shows.
    detail_->setVisible(tile.detail.has_value());
    describe();
}

void StatCard::describe() {
    setAccessibleName(title_->text());
    QString description = value_->text();
    if (!detail_->isHidden()) description += ", " + detail_->text();
    setAccessibleDescription(description);
}

QString StatCard::title() const {
    return title_->text();
}

QString StatCard::value() const {
    return value_->text();
}

QString StatCard::detail() const {
    return detail_->isHidden() ? QString() : detail_->text();
}

void StatCard::press() {
    if (action_) action_();
}

void StatCard::mousePressEvent(QMouseEvent* event) {
    // Taken only by a tile that acts, so the release comes back here.
    event->setAccepted(isPressable() && event->button() == Qt::LeftButton);
}

void StatCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
    QWidget::mouseReleaseEvent(event);
}

RunningCard::RunningCard(std::shared_ptr<PortStore> store, RowEntry entry, Select onSelect, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), entry_(std::move(entry)), onSelect_(std::move(onSelect)) {
    installCardAccessibility();
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);

    top_ = new QHBoxLayout;
    top_->addStretch(1);
    column_->addLayout(top_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    title_ = new ElidedLabel;
    title_->setFont(kitFont(14, QFont::DemiBold));
    texts->addWidget(title_);
    subtitle_ = new ElidedLabel;
    subtitle_->setFont(kitFont(11.5));
    subtitle_->setObjectName("subtitle");
    setTextColor(subtitle_, NamedColor::secondary);
    texts->addWidget(subtitle_);
    column_->addLayout(texts);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(5);
    pillRow_ = new QHBoxLayout;
    pillRow_->setSpacing(5);
    footer->addLayout(pillRow_);
    footer->addStretch(1);
    open_ = new IconButton("Open in Browser", "arrow.up.right", NamedColor::secondary,
                           [this] { store_->openInBrowser(entry_.port); });
    footer->addWidget(open_);
    column_->addLayout(footer);

    liftedCard(this, content, 14);
    setCursor(Qt::PointingHandCursor);
    healthWatch_ = store_->health.observe([this] { showHealth(); });
    RowEntry first = entry_;
    entry_ = {};
    display(first);
}

void RunningCard::display(const RowEntry& entry) {
    const bool first = tile_ == nullptr;
    const RowEntry old = std::exchange(entry_, entry);
    const ListeningPort& port = entry_.port;
    if (first || toolStyle(old.port) != toolStyle(port)) {
        auto* tile = new IconTile(toolStyle(port), 38);
        if (tile_) {
            delete top_->replaceWidget(tile_, tile); // the item; the tile itself goes later
            retireWidget(tile_);
        } else {
            top_->insertWidget(0, tile, 0, Qt::AlignTop);
        }
        tile_ = tile;
    }
    title_->setText(QString::fromStdString(rowText(port, store_->clock().now()).title));
    refreshSubtitle();
    open_->setVisible(entry_.isWeb);
    showPreview();
    showHealth();
    showPills();
    setToolTip(plainToolTip(QString::fromStdString(rowTooltip(port))));
    setAccessibleName(title_->text());
    setAccessibleDescription(subtitle_->text() + ", " + portList(pills_));
}

void RunningCard::refreshSubtitle() {
    const RowText text = rowText(entry_.port, store_->clock().now());
    const QString subtitle =
        QString::fromStdString(text.subtitle.empty() ? displayText(entry_.port.command) : text.subtitle);
    if (subtitle != subtitle_->text()) subtitle_->setText(subtitle);
}

QString RunningCard::subtitle() const {
    return subtitle_->text();
}

HealthDot* RunningCard::healthDot() const {
    return dot_ && !dot_->isHidden() ? dot_ : nullptr;
}

void RunningCard::showHealth() {
    const auto health = runningCardHealth(entry_, store_->health.get());
    if (!health) {
        if (dot_) dot_->hide();
        return;
    }
    if (!dot_) {
        dot_ = new HealthDot(*health, 8, true);
        dot_->setContentsMargins(6, 6, 6, 6);
        dot_->setObjectName("healthDot");
        top_->addWidget(dot_, 0, Qt::AlignTop);
    }
    dot_->setHealth(*health);
    dot_->show();
}

void RunningCard::showPreview() {
    const bool wanted = entry_.isWeb && store_->previews->showWebPreviewsSetting();
    if (!wanted) {
        retireWidget(std::exchange(preview_, nullptr));
        return;
    }
    if (!preview_) {
        preview_ = new WebPreviewImage(store_->previews, entry_.port.port, 10, true);
        column_->insertWidget(0, preview_);
    }
}

void RunningCard::showPills() {
    std::vector<RunningPill> pills = runningPills(entry_);
    if (pills == pills_ && !pillWidgets_.empty()) return;
    for (QWidget* pill : pillWidgets_)
        retireWidget(pill);
    pillWidgets_.clear();
    pills_ = std::move(pills);
    for (const RunningPill& pill : pills_) {
        auto* widget = new PortPill(QString::number(pill.number), pill.prominent);
        pillRow_->addWidget(widget);
        pillWidgets_.push_back(widget);
    }
}

void RunningCard::press() {
    if (onSelect_) onSelect_(entry_.port);
}

void RunningCard::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void RunningCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) press();
    QWidget::mouseReleaseEvent(event);
}

void RunningCard::contextMenuEvent(QContextMenuEvent* event) {
    // Popped up, not run in a loop of its own: a scan may take the card away while it is open.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName("portMenu");
    attachPortMenu(*menu_, store_, entry_.port, entry_.isWeb);
    popUpAt(*menu_, *this,
            event->reason() == QContextMenuEvent::Mouse ? QRect(event->pos(), QSize(1, 1)) : rect());
}

EventRow::EventRow(const PortEvent& event, Date now, QWidget* parent) : QWidget(parent), event_(event) {
    const NamedColor color = event.started ? NamedColor::green : NamedColor::secondary;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(10);
    auto* icon = new SymbolBadge(event.started ? "play.fill" : "stop.fill", 8, color, 22, 6);
    icon->setAccessibleName(event.started ? "Started" : "Stopped");
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ElidedLabel(QString::fromStdString(event.name));
    name->setFont(kitFont(12.5, QFont::DemiBold));
    texts->addWidget(name);
    auto* summary = new ElidedLabel(QString::fromStdString(eventSummary(event)));
    summary->setFont(kitFont(11));
    setTextColor(summary, NamedColor::secondary);
    summary_ = summary;
    texts->addWidget(summary_);
    row->addLayout(texts, 1);
    row->addSpacing(6);
    time_ = textLabel(QString(), kitFont(11), NamedColor::secondary);
    time_->setToolTip(QString::fromStdString(eventTooltip(event.date, CalendarSettings::current())));
    row->addWidget(time_);
    setFixedHeight(40);
    setNow(now);
}

void EventRow::setNow(Date now) {
    time_->setText(QString::fromStdString(shortRelativeTime(event_.date, now)));
}

QString EventRow::summary() const {
    return static_cast<ElidedLabel*>(summary_)->text();
}

QString EventRow::time() const {
    return time_->text();
}

} // namespace quaymark

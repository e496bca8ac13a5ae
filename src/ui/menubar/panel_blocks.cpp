#include "ui/menubar/panel_blocks.h"

#include "discovery/unicode_text.h"
#include "ui/kit/activity_sessions.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/widgets/clock_ticks.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_rows_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quaymark {

namespace {

QLabel* styled(QLabel* l, double size, QFont::Weight weight, bool secondaryStyle,
               FontDesign design = FontDesign::standard) {
    styleLabel(l, kitFont(size, weight, design),
               secondaryStyle ? NamedColor::secondary : NamedColor::primary);
    // Inside a button a label would paint with the button's text role, not with the colour set here.
    l->setForegroundRole(QPalette::WindowText);
    return l;
}

QLabel* label(const QString& text, double size, QFont::Weight weight, bool secondaryStyle,
              FontDesign design = FontDesign::standard) {
    return styled(new QLabel(text), size, weight, secondaryStyle, design);
}

// A name on one line, ending in "…" where it does not fit.
QLabel* nameLine(const QString& text, double size, QFont::Weight weight, bool secondaryStyle) {
    auto* l = styled(new ElidedLabel(text), size, weight, secondaryStyle);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

} // namespace

CapsuleButton::CapsuleButton(QString text, Look look, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setText(text);
    setFont(kitFont(11, look == chip || look == selectedChip ? QFont::Medium : QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize CapsuleButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 18, 22};
}

void CapsuleButton::setFillShown(bool shown) {
    if (shown == fillShown_) return;
    fillShown_ = shown;
    update();
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    auto capsule = continuousRoundedRect(box, box.height() / 2);
    const QColor primary = resolveColor(NamedColor::primary, palette());
    QColor text = resolveColor(NamedColor::secondary, palette());
    switch (look_) {
    case chip:
        break;
    case selectedChip:
        if (fillShown_) painter.fillPath(capsule, withOpacity(primary, 0.12));
        text = primary;
        break;
    case stopVisible:
        painter.fillPath(capsule, withOpacity(primary, 0.06));
        break;
    case armed:
        painter.fillPath(capsule, resolveColor(Color(NamedColor::red), palette()));
        text = Qt::white;
        break;
    }
    painter.setPen(text);
    painter.drawText(box, Qt::AlignCenter, this->text());
}

RowButton::RowButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
}

void RowButton::paintEvent(QPaintEvent*) {}

SymbolTile::SymbolTile(std::string symbol, Color color, double size, double radius, double pointSize,
                       QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), radius_(radius), pointSize_(pointSize) {
    setFixedSize(int(size > 0 ? size : pointSize + 4), int(size > 0 ? size : pointSize + 4));
    setProperty("symbolName", QString::fromStdString(symbol_));
    if (size <= 0) radius_ = -1;
}

void SymbolTile::setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    setProperty("symbolName", QString::fromStdString(symbol_));
    update();
}

void SymbolTile::setTurned(bool turned) {
    setTurn(turned ? 1 : 0);
}

void SymbolTile::setTurn(double quarter) {
    turn_ = quarter;
    update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = resolveColor(color_, palette());
    QRectF box(rect());
    if (radius_ >= 0) painter.fillPath(continuousRoundedRect(box, radius_), withOpacity(color, 0.16));
    if (turn_ != 0) {
        painter.translate(box.center());
        painter.rotate(90 * turn_);
        painter.translate(-box.center());
    }
    drawSymbol(painter, symbol_, box, pointSize_, color);
}

QWidget* stackRow(const Stack& stack, std::function<void()> start, std::function<void()> remove) {
    auto* row = new QWidget;
    row->setObjectName("stackRow");
    row->setFixedHeight(40);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(10);
    line->addWidget(new SymbolTile("square.stack.3d.up.fill", Color(NamedColor::purple), 26, 7, 11));
    auto* texts = new QWidget;
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    const std::string stackName = displayText(stack.name);
    auto* name = nameLine(QString::fromStdString(stackName), 12.5, QFont::DemiBold, false);
    name->setObjectName("stackName");
    column->addWidget(name);
    column->addWidget(label(QString::fromStdString(stackCommandCount(stack)), 11, QFont::Normal, true));
    texts->setToolTip(plainToolTip(QString::fromStdString(stackTooltip(stack))));
    line->addWidget(texts, 1);
    auto* startButton = new IconButton(QString::fromStdString("Start " + stackName), "play.fill",
                                       Color(NamedColor::accent), std::move(start));
    startButton->setObjectName("startStack");
    auto* deleteButton = new IconButton(QString::fromStdString("Delete " + stackName), "trash",
                                        Color(NamedColor::secondary), std::move(remove));
    deleteButton->setObjectName("deleteStack");
    line->addWidget(startButton);
    line->addWidget(deleteButton);
    return row;
}

namespace {

QWidget* eventRow(const PortEvent& event, Date now, ClockTexts& clockTexts) {
    auto* row = new QWidget;
    row->setObjectName("eventRow");
    row->setFixedHeight(int(RecentModel::kEventHeight));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(10);
    const Color color(event.started ? NamedColor::green : NamedColor::gray);
    auto* tile = new SymbolTile(event.started ? "play.fill" : "stop.fill", color, 22, 6, 8);
    tile->setAccessibleName(event.started ? "Started" : "Stopped");
    line->addWidget(tile);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* name = nameLine(QString::fromStdString(displayText(event.name)), 12, QFont::DemiBold, false);
    name->setObjectName("eventName");
    column->addWidget(name);
    auto* detail = nameLine(QString::fromStdString(eventDetail(event)), 10.5, QFont::Normal, true);
    detail->setObjectName("eventDetail");
    column->addWidget(detail);
    line->addLayout(column, 1);
    line->addSpacing(6);
    auto* time = label(QString(), 10.5, QFont::Normal, true, FontDesign::monospacedDigits);
    time->setObjectName("eventTime");
    clockTexts.add(
        time, [date = event.date](Date at) { return QString::fromStdString(eventTime(date, at)); }, now);
    time->setToolTip(QString::fromStdString(eventTooltip(event.date, CalendarSettings::current())));
    line->addWidget(time);
    return row;
}

} // namespace

RecentSection recentSection(const std::vector<PortEvent>& events, bool showRecent, bool showAllRecent,
                            Date now, ClockTexts& clockTexts, const RecentActions& actions) {
    auto* section = new QWidget;
    section->setObjectName("recentSection");
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, showRecent ? 8 : 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(30);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    auto* toggle = new RowButton;
    toggle->setObjectName("recentToggle");
    auto* inside = new QHBoxLayout(toggle);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(6);
    auto* title = label("RECENT", 10, QFont::DemiBold, true);
    QFont font = title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title->setFont(font);
    inside->addWidget(title);
    auto* count =
        label(QString::number(events.size()), 10, QFont::Medium, true, FontDesign::monospacedDigits);
    count->setObjectName("recentCount");
    inside->addWidget(count);
    auto* chevron = new SymbolTile("chevron.right", Color(NamedColor::tertiary), 0, 0, 8);
    chevron->setObjectName("recentChevron");
    chevron->setTurned(showRecent);
    inside->addWidget(chevron);
    inside->addStretch(1);
    for (auto* child : toggle->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [f = actions.toggle] { f(); });
    line->addWidget(toggle, 1);
    if (showRecent) {
        auto* clear = new LinkButton("Clear", NamedColor::secondary);
        clear->setObjectName("clearRecent");
        clear->setFont(kitFont(11, QFont::Medium));
        clear->setToolTip("Clear history");
        QObject::connect(clear, &QPushButton::clicked, clear, [f = actions.clear] { f(); });
        line->addWidget(clear);
    }
    column->addWidget(header);
    if (!showRecent) return {section, nullptr, chevron};

    auto shown = shownEvents(events, showAllRecent);
    auto days = eventsByDay(shown, CalendarSettings::current());
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto& day : days) {
        auto* dayLabel = label(QString(), 10, QFont::Medium, true);
        dayLabel->setObjectName("eventDay");
        clockTexts.add(
            dayLabel,
            [date = day.day](Date at) {
                return QString::fromStdString(activityDayLabel(date, at, CalendarSettings::current()));
            },
            now);
        dayLabel->setFixedHeight(int(RecentModel::kDayHeight));
        dayLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        dayLabel->setContentsMargins(8, 0, 8, 0);
        rows->addWidget(dayLabel);
        for (const auto& event : day.events)
            rows->addWidget(eventRow(event, now, clockTexts));
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName("recentList");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAutoFillBackground(false);
    scroll->setFixedHeight(int(recentListHeight(shown.size(), days.size())));
    column->addWidget(scroll);
    if (auto text = showAllTitle(events.size(), showAllRecent)) {
        auto* more = new LinkButton(QString::fromStdString(*text), NamedColor::accent);
        more->setObjectName("showAllRecent");
        more->setFont(kitFont(11));
        more->setContentsMargins(8, 4, 8, 0);
        QObject::connect(more, &QPushButton::clicked, more, [f = actions.toggleAll] { f(); });
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    return {section, scroll, chevron};
}

} // namespace quaymark

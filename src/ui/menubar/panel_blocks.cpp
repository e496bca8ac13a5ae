/*
 * Builds the menubar panel's pieces: capsule and row buttons, a symbol tile that can turn, a stack
 * row with Start and Delete, and the collapsible recent-activity section. The recent section is
 * built once. Each update() sets which header controls show, and only while the section is open
 * does it rebuild the list through a keyed view list. That list keeps the lines whose key is still
 * there, makes the new ones, and lets the section register their relative times with a ClockTexts,
 * so refreshTimes can relabel them without another update. When easing, new lines fade in through
 * ListMotion, and removed lines that were visible leave a FadingPicture over the viewport; easing_
 * is true only during the keyed update, so the removal hook knows whether to leave one.
 */
#include "ui/menubar/panel_blocks.h"

#include "discovery/unicode_text.h"
#include "ui/kit/activity_sessions.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/widgets/clock_ticks.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/fitting_scroll_area.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/reduce_motion.h"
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
#include <QVariantAnimation>

namespace quaymark {

namespace {

// Applies the kit font and a named colour, then returns the same pointer so it can wrap a
// construction expression.
QLabel* styled(QLabel* l, double size, QFont::Weight weight, bool secondaryStyle,
               FontDesign design = FontDesign::standard) {
    styleLabel(l, kitFont(size, weight, design),
               secondaryStyle ? NamedColor::secondary : NamedColor::primary);
    // Inside a button a label would paint with the button's text role, not with the colour set here.
    l->setForegroundRole(QPalette::WindowText);
    return l;
}

// Makes a new parentless label; the layout it is added to gives it its owner.
QLabel* label(const QString& text, double size, QFont::Weight weight, bool secondaryStyle,
              FontDesign design = FontDesign::standard) {
    return styled(new QLabel(text), size, weight, secondaryStyle, design);
}

// A name on one line, ending in "…" where it does not fit.
QLabel* nameLine(const QString& text, double size, QFont::Weight weight, bool secondaryStyle) {
    auto* l = styled(new ElidedLabel(text), size, weight, secondaryStyle);
    // An ignored horizontal policy lets the layout shrink the label below its text width, so the
    // text is elided instead of the row growing wider.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

} // namespace

// Chips get a Medium weight and the stop buttons DemiBold. The fixed size is taken once from the
// text given here, so text set later does not resize the button.
CapsuleButton::CapsuleButton(QString text, Look look, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), look_(look) {
    setText(text);
    setFont(kitFont(11, look == chip || look == selectedChip ? QFont::Medium : QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // The action moves into the slot, which drops the clicked signal's checked argument.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize CapsuleButton::sizeHint() const {
    // Text advance plus 9 px on each side, 22 px tall: text 40 px wide gives a 58×22 capsule.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 18, 22};
}

void CapsuleButton::setFillShown(bool shown) {
    // Returns early so an unchanged value causes no repaint.
    if (shown == fillShown_) return;
    fillShown_ = shown;
    update();
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    // A radius of half the height makes both ends semicircles.
    auto capsule = continuousRoundedRect(box, box.height() / 2);
    const QColor primary = resolveColor(NamedColor::primary, palette());
    QColor text = resolveColor(NamedColor::secondary, palette());
    // chip has no fill and secondary text; selectedChip has a 12 % fill only while fillShown_,
    // with primary text; stopVisible has a 6 % fill; armed has a red fill with white text.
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

// Draws nothing, so only the child widgets in the row show.
void RowButton::paintEvent(QPaintEvent*) {}

SymbolTile::SymbolTile(std::string symbol, Color color, double size, double radius, double pointSize,
                       QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), color_(color), radius_(radius), pointSize_(pointSize) {
    // A positive size gives a square of that size; otherwise the square is pointSize + 4, so
    // pointSize 8 gives 12×12.
    setFixedSize(int(size > 0 ? size : pointSize + 4), int(size > 0 ? size : pointSize + 4));
    // The symbol is mirrored in a dynamic property, and setSymbol keeps it in step.
    setProperty("symbolName", QString::fromStdString(symbol_));
    // A radius of -1 makes paintEvent skip the background fill, which leaves the bare symbol.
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

// The value is not clamped; paintEvent turns the symbol by 90 × quarter degrees.
void SymbolTile::setTurn(double quarter) {
    turn_ = quarter;
    update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = resolveColor(color_, palette());
    QRectF box(rect());
    // The background is filled before the rotation, so only the symbol turns, not its square.
    if (radius_ >= 0) painter.fillPath(continuousRoundedRect(box, radius_), withOpacity(color, 0.16));
    // Rotates about the centre by moving there, rotating, and moving back: a turn of 0.5 draws the
    // symbol at 45°.
    if (turn_ != 0) {
        painter.translate(box.center());
        painter.rotate(90 * turn_);
        painter.translate(-box.center());
    }
    drawSymbol(painter, symbol_, box, pointSize_, color);
}

// Keeps its own copy of the stack, and both button callbacks pass that copy (or its id), not the
// caller's value.
StackRow::StackRow(Stack stack, std::function<void(const Stack&)> start,
                   std::function<void(const UUID&)> remove, QWidget* parent)
    : QWidget(parent), stack_(std::move(stack)) {
    setObjectName("stackRow");
    setFixedHeight(40);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(10);
    line->addWidget(new SymbolTile("square.stack.3d.up.fill", Color(NamedColor::purple), 26, 7, 11));
    auto* texts = new QWidget;
    texts->setObjectName("stackTexts");
    auto* column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    // The display name feeds both the visible label and the buttons' accessible names.
    const std::string stackName = displayText(stack_.name);
    auto* name = nameLine(QString::fromStdString(stackName), 12.5, QFont::DemiBold, false);
    name->setObjectName("stackName");
    column->addWidget(name);
    column->addWidget(label(QString::fromStdString(stackCommandCount(stack_)), 11, QFont::Normal, true));
    texts->setToolTip(plainToolTip(QString::fromStdString(stackTooltip(stack_))));
    // A stretch of 1 gives the text column the spare width, which keeps the two buttons at the
    // right edge.
    line->addWidget(texts, 1);
    auto* startButton =
        new IconButton(QString::fromStdString("Start " + stackName), "play.fill", Color(NamedColor::accent),
                       [this, start = std::move(start)] { start(stack_); });
    startButton->setObjectName("startStack");
    auto* deleteButton =
        new IconButton(QString::fromStdString("Delete " + stackName), "trash", Color(NamedColor::secondary),
                       [this, remove = std::move(remove)] { remove(stack_.id); });
    deleteButton->setObjectName("deleteStack");
    line->addWidget(startButton);
    line->addWidget(deleteButton);
}

namespace {

// One duration shared by the section's ease, the line motion and the fading pictures of removed
// lines.
constexpr int kEaseMs = 150; // the section's expand and collapse and its show-all switch

// One event of the recent list; its relative time follows the clock.
class EventLine : public QWidget {
  public:
    // Keeps the event's date so that keepTime can recompute the relative time later.
    EventLine(const PortEvent& event, QWidget* parent) : QWidget(parent), date_(event.date) {
        setObjectName("eventRow");
        setFixedHeight(int(RecentModel::kEventHeight));
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(8, 0, 8, 0);
        line->setSpacing(10);
        // Started events show a green play tile and stopped events a gray stop tile.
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
        // Starts empty, because keepTime gives it its text; monospaced digits keep its width
        // steady as the numbers change.
        time_ = label(QString(), 10.5, QFont::Normal, true, FontDesign::monospacedDigits);
        time_->setObjectName("eventTime");
        // The tooltip is set once with the calendar settings of this moment and does not follow
        // the clock.
        time_->setToolTip(QString::fromStdString(eventTooltip(event.date, CalendarSettings::current())));
        line->addWidget(time_);
    }
    // Registers the time label with a function from a moment to its text; now gives the first text
    // at once.
    void keepTime(ClockTexts& times, Date now) const {
        times.add(
            time_, [date = date_](Date at) { return QString::fromStdString(eventTime(date, at)); }, now);
    }

  private:
    Date date_;
    QLabel* time_;
};

// A day's name above its events.
class DayLine : public QLabel {
  public:
    // Bottom alignment puts the day name right above the events that follow it.
    DayLine(Date day, QWidget* parent) : QLabel(parent), day_(day) {
        styled(this, 10, QFont::Medium, true);
        setObjectName("eventDay");
        setFixedHeight(int(RecentModel::kDayHeight));
        setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        setContentsMargins(8, 0, 8, 0);
    }
    // Reads the calendar settings on each call of the function, so a settings change shows at the
    // next refresh.
    void keepTime(ClockTexts& times, Date now) {
        times.add(
            this,
            [day = day_](Date at) {
                return QString::fromStdString(activityDayLabel(day, at, CalendarSettings::current()));
            },
            now);
    }

  private:
    Date day_;
};

} // namespace

RecentSection::RecentSection(RecentActions actions, QWidget* parent)
    : QWidget(parent), lineMotion_(new ListMotion(this)) {
    setObjectName("recentSection");
    // The show-all switch eases out over the same time as the section's expand and collapse.
    lineMotion_->animation()->setDuration(kEaseMs);
    lineMotion_->animation()->setEasingCurve(QEasingCurve::OutCubic);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(30);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(8);
    // The whole header left of Clear is one button holding the title, the count and the chevron.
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
    count_ = label(QString(), 10, QFont::Medium, true, FontDesign::monospacedDigits);
    count_->setObjectName("recentCount");
    inside->addWidget(count_);
    // A zero size makes a bare chevron with no tile; update() turns it a quarter clockwise while
    // the section is open.
    chevron_ = new SymbolTile("chevron.right", Color(NamedColor::tertiary), 0, 0, 8);
    chevron_->setObjectName("recentChevron");
    inside->addWidget(chevron_);
    inside->addStretch(1);
    // Runs after the title, count and chevron are added, so clicks on them pass through to the
    // toggle; a child added later would take its own clicks.
    for (auto* child : toggle->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(toggle, &QAbstractButton::clicked, toggle, [f = actions.toggle] { f(); });
    line->addWidget(toggle, 1);
    auto* clear = new LinkButton("Clear", NamedColor::secondary);
    clear->setObjectName("clearRecent");
    clear->setFont(kitFont(11, QFont::Medium));
    clear->setToolTip("Clear history");
    connect(clear, &QPushButton::clicked, clear, [f = actions.clear] { f(); });
    clear_ = clear;
    line->addWidget(clear_);
    column->addWidget(header);

    content_ = new QWidget;
    rows_ = new QVBoxLayout(content_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    list_ = new QScrollArea;
    list_->setObjectName("recentList");
    setSeeThroughContent(list_, content_);
    column->addWidget(list_);
    auto* more = new LinkButton(QString(), NamedColor::accent);
    more->setObjectName("showAllRecent");
    more->setFont(kitFont(11));
    more->setContentsMargins(8, 4, 8, 0);
    connect(more, &QPushButton::clicked, more, [f = actions.toggleAll] { f(); });
    showAll_ = more;
    column->addWidget(showAll_, 0, Qt::AlignLeft);
    // Every line the keyed list removes goes through leaveInPicture, which acts only while easing_
    // is set.
    lines_.onRemove = [this](QWidget* line) { leaveInPicture(line); };
    // Closed until an update opens it: nothing of the open section is laid out before.
    for (QWidget* open : {clear_, static_cast<QWidget*>(list_), static_cast<QWidget*>(showAll_)})
        open->hide();
}

void RecentSection::update(const std::vector<PortEvent>& events, bool showRecent, bool showAllRecent,
                           Date now, bool easeLines) {
    // The 8 px bottom margin is there only while the section is open.
    layout()->setContentsMargins(0, 0, 0, showRecent ? 8 : 0);
    // Counts all stored events, not only the ones shown.
    count_->setText(QString::number(events.size()));
    chevron_->setTurned(showRecent);
    clear_->setVisible(showRecent);
    list_->setVisible(showRecent);
    const auto title = showAllTitle(events.size(), showAllRecent);
    // With no title, the link is hidden and keeps its earlier text.
    if (title) showAll_->setText(QString::fromStdString(*title));
    showAll_->setVisible(showRecent && title);
    // Closed, the list does no work; it catches up as it opens.
    if (showRecent) updateLines(events, showAllRecent, now, easeLines);
}

void RecentSection::updateLines(const std::vector<PortEvent>& events, bool showAllRecent, Date now,
                                bool easeLines) {
    // Picks the events shown, groups them by day, then turns the days into a flat list of day and
    // event lines whose keys drive the keyed list.
    const auto shown = shownEvents(events, showAllRecent);
    const auto days = eventsByDay(shown, CalendarSettings::current());
    const auto lines = recentLines(days);
    std::vector<std::string> keys;
    keys.reserve(lines.size());
    for (const auto& line : lines)
        keys.push_back(line.key);
    // Set only for the keyed update below, so only lines removed here, while the section is
    // visible and motion is not reduced, leave a picture.
    easing_ = easeLines && isVisible() && !reduceMotion();
    // Cleared first, so only the lines registered in this pass keep ticking, and removed lines'
    // labels drop out.
    times_.clear();
    std::vector<QWidget*> made;
    // The first callback makes a view for a key with no kept line and records it in made; the
    // second registers a line's times. Its cast relies on a key always naming the same kind of
    // line that the factory chose from lines[index].event.
    lines_.update(
        keys,
        [&](size_t index) -> QWidget* {
            const RecentLine& line = lines[index];
            QWidget* view = line.event ? static_cast<QWidget*>(new EventLine(*line.event, content_))
                                       : new DayLine(line.day, content_);
            made.push_back(view);
            return view;
        },
        [&](QWidget* view, size_t index) {
            if (lines[index].event)
                static_cast<EventLine*>(view)->keepTime(times_, now);
            else
                static_cast<DayLine*>(view)->keepTime(times_, now);
        });
    easing_ = false;
    // Brings the layout's order in line with the keyed order of the views.
    placeInOrder(rows_, lines_.views(), true);
    // The list's height comes from how many events and day headers are shown.
    list_->setFixedHeight(int(recentListHeight(shown.size(), days.size())));
    // Without easing, or while hidden, the new lines just appear.
    if (!easeLines || !isVisible()) return;
    std::vector<ListMotion::Move> coming;
    for (QWidget* view : made)
        coming.push_back({view, {}, 0});
    lineMotion_->start(std::move(coming));
}

void RecentSection::leaveInPicture(QWidget* line) {
    // A line that is not visible has nothing to leave behind.
    if (!easing_ || !line->isVisible()) return;
    // Only what the list shows now leaves a picture, over the list's visible part.
    QWidget* viewport = list_->viewport();
    // The line's rectangle in viewport coordinates, so a line scrolled out of view fails the
    // intersection test below.
    const QRect place(line->mapTo(viewport, QPoint(0, 0)), line->size());
    if (!place.intersects(viewport->rect())) return;
    // The picture is a child of the viewport, raised above the lines so it fades out on top of the
    // new layout.
    auto* picture = new FadingPicture(*line, place, viewport);
    picture->animation()->setDuration(kEaseMs);
    picture->animation()->setEasingCurve(QEasingCurve::OutCubic);
    picture->raise();
    picture->fade();
}

} // namespace quaymark

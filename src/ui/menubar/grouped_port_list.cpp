#include "ui/menubar/grouped_port_list.h"

#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/fitting_scroll_area.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/placed_column.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/menubar/port_list_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

#include <unordered_map>
#include <unordered_set>

namespace quaymark {

namespace {

constexpr auto kScrollDuration = 150; // ms, ease-out
constexpr double kEnterShift = -6;    // a new row comes down from just above its place

QString groupTitle(const PortSection& section) {
    return QString::fromUtf8(section.group.rawValue().data(), qsizetype(section.group.rawValue().size()));
}

} // namespace

PanelSectionHeader::PanelSectionHeader(const QString& title, int count) {
    setObjectName("sectionHeader");
    setFixedHeight(int(PortListState::kSectionHeaderHeight));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 8, 4);
    line->setSpacing(6);
    line->setAlignment(Qt::AlignBottom);
    QFont font = kitFont(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    auto* name = textLabel(title.toUpper(), font, NamedColor::secondary);
    count_ = textLabel(QString::number(count), kitFont(10, QFont::Medium, FontDesign::monospacedDigits),
                       NamedColor::secondary);
    count_->setObjectName("sectionCount");
    line->addWidget(name, 0, Qt::AlignBottom);
    line->addWidget(count_, 0, Qt::AlignBottom);
    line->addStretch(1);
}

void PanelSectionHeader::setCount(int count) {
    count_->setText(QString::number(count));
}

GroupedPortList::GroupedPortList(MakeRow make, UpdateRow update, QWidget* parent)
    : QScrollArea(parent), stack_(new QWidget), column_(new PlacedColumn(stack_)),
      rows_(
          [this, make = std::move(make)](const RowEntry& entry) {
              QWidget* row = make(entry);
              row->setParent(stack_);
              return row;
          },
          std::move(update), int(PortListState::kRowHeight), stack_),
      motion_(new ListMotion(this)),
      sliding_(springAnimation(
          this, [this](double progress) { placeSliding(progress); }, [this] { landSlides(); })) {
    setObjectName("portList");
    column_->setContentsMargins(6, 0, 6, 6);
    column_->setSpacing(0);
    // The panel's material shows through the whole list.
    setSeeThroughContent(this, stack_);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { refreshSeenRows(); });
    // The layout places every view where it ends; a slide under way keeps its views on their way.
    static_cast<PlacedColumn*>(column_)->placed = [this] {
        if (sliding_->state() == QAbstractAnimation::Running)
            placeSliding(sliding_->currentValue().toDouble());
    };
    // A row that goes fades out where it was drawn, under the rows that slide over its place.
    rows_.onRemove = [this](QWidget* row) {
        if (rows_.isStandIn(row)) return;
        if (reduceMotion() || !isVisible() || !row->isVisible()) return;
        const QRect drawn = row->geometry().translated(ListMotion::drawnOffset(row).toPoint());
        if (!drawn.intersects(shownArea())) return;
        auto* picture = new FadingPicture(pictureOfGoing(*row), drawn, stack_);
        picture->lower();
        picture->fade();
    };
    // A row built where a stand-in held the place takes it, mid-slide too.
    rows_.onBuilt = [this](QWidget* stand, QWidget* row) {
        if (auto place = places_.find(stand); place != places_.end()) {
            places_.emplace(row, place->second);
            places_.erase(place);
        }
        for (Slide& slide : slides_)
            if (slide.view == stand) slide.view = row;
        if (QLayoutItem* item = column_->replaceWidget(stand, row)) delete item;
        row->setGeometry(stand->geometry());
        row->show();
    };
}

double GroupedPortList::drawnYOf(const QWidget* view) const {
    for (const Slide& slide : slides_)
        if (slide.view == view) return view->y();
    return placeOf(view) + ListMotion::drawnOffset(view).y();
}

void GroupedPortList::placeSliding(double progress) {
    for (const Slide& slide : slides_)
        if (slide.view)
            slide.view->move(slide.view->x(),
                             int(std::lround(slide.from + (slide.to - slide.from) * progress)));
}

void GroupedPortList::landSlides() {
    placeSliding(1);
    slides_.clear();
}

double GroupedPortList::placeOf(const QWidget* view) const {
    // The place given at the last update, which the layout may not have reached yet.
    const auto found = places_.find(view);
    return found != places_.end() ? found->second : view->y();
}

QRect GroupedPortList::shownArea() const {
    return {0, verticalScrollBar()->value(), stack_->width(), viewport()->height()};
}

bool GroupedPortList::nearlySeen(double y) const {
    const QRect shown = shownArea();
    return y + PortListState::kRowHeight > shown.top() - shown.height() &&
           y < shown.bottom() + 1 + shown.height();
}

void GroupedPortList::refreshSeenRows() {
    const QRect shown = shownArea();
    rows_.refreshNear(shown.top() - shown.height(), shown.bottom() + 1 + shown.height(),
                      [this](const QWidget* view) { return placeOf(view); });
}

QWidget* GroupedPortList::row(const RowId& rowId) {
    return rows_.row(rowId);
}

void GroupedPortList::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    refreshSeenRows();
}

std::vector<PortSection> GroupedPortList::takeSections() {
    rows_.forget(); // its entries are in the sections
    return std::exchange(sections_, {});
}

void GroupedPortList::setSections(std::vector<PortSection> given) {
    sections_ = std::move(given);
    const auto& sections = sections_;
    std::vector<const RowEntry*> entries;
    std::vector<double> entryY; // where each row will be: every view has its fixed height
    std::vector<std::string> rowIds, sectionKeys;
    double y = column_->contentsMargins().top();
    for (const auto& section : sections) {
        sectionKeys.push_back(groupTitle(section).toStdString());
        y += PortListState::kSectionHeaderHeight;
        for (const auto& row : section.rows) {
            entries.push_back(&row);
            entryY.push_back(y);
            rowIds.push_back(row.id().text());
            y += PortListState::kRowHeight;
        }
    }
    // The same rows in the same sections (a health pass, a scan that changed rows in place):
    // nothing comes, goes or moves, and only the rows near view are brought up to date.
    const bool sameRows = rowIds == rows_.keys() && sectionKeys == headers_.keys();
    // Where each row and header is drawn now, so the ones that stay can slide from there.
    const bool moving = !sameRows && isVisible() && !reduceMotion();
    std::unordered_map<const QWidget*, double> drawnY;
    if (moving) {
        std::vector<QWidget*> shown = rows_.views();
        for (QWidget* header : headers_.views())
            shown.push_back(header);
        for (QWidget* view : shown)
            if (view->isVisible()) drawnY.emplace(view, drawnYOf(view));
    }
    // Every widget shown in a visible list lays the whole column out at once; with the layout off
    // while rows come, go and move, it is laid out once, at the end.
    column_->setEnabled(false);
    headers_.update(
        sectionKeys,
        [&](size_t index) {
            auto* header =
                new PanelSectionHeader(groupTitle(sections[index]), int(sections[index].rows.size()));
            header->setParent(stack_);
            return header;
        },
        [&](PanelSectionHeader* header, size_t index) {
            header->setCount(int(sections[index].rows.size()));
        });

    rows_.update(rowIds, entries, [&](size_t index) { return nearlySeen(entryY[index]); });
    if (sameRows && rows_.changes().inserted.empty() && rows_.changes().removed.empty() &&
        headers_.changes().inserted.empty() && headers_.changes().removed.empty()) {
        column_->setEnabled(true);
        column_->activate();
        refreshSeenRows();
        return;
    }
    std::vector<QWidget*> order;
    order.reserve(rowIds.size() + sections.size());
    // A row id given twice is shown once, at its first place.
    const bool repeats = rows_.size() != rowIds.size();
    std::unordered_set<QWidget*> placed;
    size_t at = 0; // into rowIds, in the same order
    for (size_t s = 0; s < sections.size(); ++s) {
        if (QWidget* header = headers_.find(sectionKeys[s])) order.push_back(header);
        for (size_t r = 0; r < sections[s].rows.size(); ++r, ++at)
            if (QWidget* widget = rows_.find(entries[at]->id());
                widget && (!repeats || placed.insert(widget).second))
                order.push_back(widget);
    }
    placeInOrder(column_, order, true);
    column_->setEnabled(true);
    column_->activate();
    setFixedHeight(int(listHeight(sections)));
    if (moving) {
        slide(order, drawnY);
    } else {
        // Where each view goes, known before the layout of a hidden list has placed it.
        places_.clear();
        double at = column_->contentsMargins().top();
        for (QWidget* view : order) {
            places_.emplace(view, at);
            at += view->minimumHeight();
        }
        if (motion_->isMoving()) motion_->start({}); // lands at once
        sliding_->stop();
        if (!slides_.empty()) {
            slides_.clear();
            column_->invalidate(); // every view back where the layout has it
            column_->activate();
        }
    }
    refreshSeenRows();
}

void GroupedPortList::slide(const std::vector<QWidget*>& order,
                            const std::unordered_map<const QWidget*, double>& drawnY) {
    // Every view has its fixed height and the column no spacing, so the places are known before
    // the layout runs. Only what is seen before or after moves.
    const QRect shown = shownArea();
    std::vector<ListMotion::Move> moves;
    std::vector<Slide> slides;
    bool placesChanged = false; // else a slide under way goes on undisturbed
    std::unordered_map<const QWidget*, double> places;
    double y = column_->contentsMargins().top();
    for (QWidget* view : order) {
        const double height = view->minimumHeight();
        const auto was = drawnY.find(view);
        const bool seenAfter = y + height > shown.top() && y < shown.bottom();
        if (was == drawnY.end() || placeOf(view) != y) placesChanged = true;
        places.emplace(view, y);
        if (was == drawnY.end()) {
            if (seenAfter) moves.push_back({view, {0, kEnterShift}, 0});
        } else if (was->second != y) {
            const bool seenBefore = was->second + height > shown.top() && was->second < shown.bottom();
            if (seenBefore || seenAfter) slides.push_back({view, was->second, y});
        }
        y += height;
    }
    places_ = std::move(places);
    if (!placesChanged) return;
    motion_->start(std::move(moves));
    // A slide cut short: each of its views goes to its new place, or on from where it is drawn.
    sliding_->stop();
    for (const Slide& cut : slides_)
        if (const auto place = cut.view ? places_.find(cut.view) : places_.end(); place != places_.end())
            cut.view->move(cut.view->x(), int(std::lround(place->second)));
    slides_ = std::move(slides);
    if (slides_.empty()) return;
    placeSliding(0);
    startOrFinish(sliding_);
}

void GroupedPortList::scrollToRow(const RowId& rowId) {
    QWidget* target = row(rowId);
    if (!target) return;
    QScrollBar* bar = verticalScrollBar();
    const int top = target->y(), bottom = target->y() + target->height();
    const int visible = viewport()->height();
    int value = bar->value();
    if (top < value)
        value = top;
    else if (bottom > value + visible)
        value = bottom - visible;
    else
        return;
    if (reduceMotion()) {
        bar->setValue(value);
        return;
    }
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(kScrollDuration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quaymark

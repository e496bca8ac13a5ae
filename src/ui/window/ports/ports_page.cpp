#include "ui/window/ports/ports_page.h"

#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/placed_column.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/swap_transition.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/port_badges_model.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/parts/window_parts.h"
#include "ui/window/ports/leaving_row.h"
#include "ui/window/ports/port_row.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace quaymark {

namespace {

constexpr Spring kInspectorSwapSpring{0.35, 0.85};
constexpr Spring kSelectSpring{0.32, 0.8};   // the highlight glides within the selection's change
constexpr Spring kSectionsSpring{0.4, 0.85}; // rows coming, going or moving

// The selected row's accent background: one view under the rows that glides from row to row.
// The inspector column asks for its ideal width whatever its content wants; the list takes the rest.
class InspectorColumn : public QWidget {
  public:
    using QWidget::QWidget;
    QSize sizeHint() const override {
        return {PortsPageModel::kInspectorIdealWidth, QWidget::sizeHint().height()};
    }

  protected:
    // A click on its blank space takes the focus here, away from the list; one on a control in it
    // leaves the keys with the list.
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        QWidget::mousePressEvent(event);
    }
};

// The list's column, telling after each pass that places its rows.
// A new row's fade: the list's own colour over the row, clearing as the row comes in. The same
// picture as the row drawn at that opacity over the list, without an effect, which would have Qt
// walk the whole window on every frame.
class EntranceVeil : public QWidget {
  public:
    explicit EntranceVeil(QWidget* row) : QWidget(row) {
        setObjectName("entranceVeil");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(row->rect());
        row->installEventFilter(this);
        show();
    }
    // How far the row shows through, 0 to 1.
    void setShown(double shown) {
        shown_ = std::clamp(shown, 0.0, 1.0);
        raise(); // over the pieces the row raised meanwhile
        update();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(windowBackgroundColor(palette()), 1 - shown_));
    }

  private:
    double shown_ = 0;
};

class SelectionHighlight : public QWidget {
  public:
    explicit SelectionHighlight(QWidget* parent) : QWidget(parent) {
        setObjectName("selectionHighlight");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QColor accent = resolveColor(Color(NamedColor::accent), palette());
        painter.fillPath(continuousRoundedRect(box, 11), withOpacity(accent, 0.13));
        painter.setPen(QPen(withOpacity(accent, 0.35), 1));
        painter.drawPath(continuousRoundedBorder(box, 11, 1));
    }
};

} // namespace

SectionHeader::SectionHeader(PortGroup group, QWidget* parent) : QWidget(parent) {
    setObjectName("sectionHeader");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 14, 10, 6);
    layout->setSpacing(6);
    symbol_ = new SymbolView(std::string(group.symbol()), 10, Color(NamedColor::secondary), this);
    layout->addWidget(symbol_, 0, Qt::AlignVCenter);
    QFont titleFont = kitFont(10.5, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    title_ = textLabel(QString::fromStdString(sectionTitle(group)), titleFont, NamedColor::secondary, this);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    countLabel_ = new RollingNumber(kitFont(10.5, QFont::Medium), Color(NamedColor::secondary), this);
    countLabel_->setObjectName("sectionCount");
    layout->addWidget(countLabel_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
}

void SectionHeader::setCount(size_t count) {
    if (count_ == static_cast<int>(count)) return;
    count_ = static_cast<int>(count);
    countLabel_->setValue(static_cast<long long>(count));
}

QString SectionHeader::symbolName() const {
    return symbol_->symbolName();
}

QString SectionHeader::title() const {
    return title_->text();
}

void SectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(windowBackgroundColor(palette()), 0.94));
}

PortsPage::PortsPage(std::shared_ptr<MainViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    const SidebarItem item = model_->currentItem();
    page_ = PortsPageModel::create(model_->store().shared_from_this(), model_->selectedPort,
                                   model_->emptyMessageFor(item));
    setFocusPolicy(Qt::StrongFocus);
    holdsKeys(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* main = new QWidget(this);
    stack_ = new QStackedLayout(main);
    empty_ = new EmptyPage(PortsPageModel::kEmptySymbol, {}, PortsPageModel::kEmptyMessage, main);
    scroll_ = new QScrollArea(main);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    listContent_ = new QWidget;
    rows_ = std::make_unique<NearRows>(
        [this](const RowEntry& entry) -> QWidget* {
            auto* row = new PortRow(page_, entry, listContent_);
            ++rowsBuilt_;
            if (arriving_) arriving_->push_back(row);
            return row;
        },
        [](QWidget* view, const RowEntry& entry) {
            auto* row = static_cast<PortRow*>(view);
            if (!(row->entry() == entry))
                row->setEntry(entry);
            else
                row->refreshStatus();
        },
        static_cast<int>(PortRowLook::kHeight), listContent_);
    rows_->onRemove = [this](QWidget* view) {
        places_.erase(view);
        if (!rows_->isStandIn(view))
            leaveInPicture(static_cast<PortRow*>(view));
        else if (view == highlighted_)
            highlighted_ = nullptr;
    };
    rows_->onBuilt = [this](QWidget* stand, QWidget* row) {
        if (const auto place = places_.find(stand); place != places_.end()) {
            places_.emplace(row, place->second);
            places_.erase(place);
        }
        delete listLayout_->replaceWidget(stand, row);
        row->setGeometry(stand->geometry());
        std::replace(order_.begin(), order_.end(), stand, row);
        if (highlighted_ == stand) {
            stand->removeEventFilter(this);
            row->installEventFilter(this);
            highlighted_ = row;
        }
        row->show();
    };
    auto* listLayout = new PlacedColumn(listContent_);
    listLayout->placed = [this] { refreshSeenRows(); };
    listLayout_ = listLayout;
    listLayout_->setSpacing(2);
    listLayout_->setContentsMargins(14, 0, 14, 16);
    scroll_->setWidget(listContent_);
    ringOver(this, scroll_, 10); // the keys reach the list, not a control in it
    highlight_ = new SelectionHighlight(listContent_);
    gliding_ = new QVariantAnimation(this);
    useSpring<kSelectSpring>(gliding_);
    connect(gliding_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { highlight_->setGeometry(value.toRect()); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        pinHeaders();
        refreshSeenRows();
    });
    scroll_->viewport()->installEventFilter(this);
    // Not a property animation: one that is finished at once under Reduce Motion must still land.
    scrolling_ = new QVariantAnimation(this);
    connect(scrolling_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scroll_->verticalScrollBar()->setValue(value.toInt()); });
    scrolling_->setDuration(200);
    scrolling_->setEasingCurve(QEasingCurve::OutCubic);
    stack_->addWidget(empty_);
    stack_->addWidget(scroll_);
    row->addWidget(main, 1);

    inspector_ = new InspectorColumn(this);
    inspector_->setMinimumWidth(PortsPageModel::kInspectorMinWidth);
    inspector_->setMaximumWidth(PortsPageModel::kInspectorMaxWidth);
    auto* inspectorLayout = new QVBoxLayout(inspector_);
    noSelection_ = new EmptyPage(PortsPageModel::kNoSelectionSymbol, PortsPageModel::kNoSelectionTitle,
                                 PortsPageModel::kNoSelectionMessage, inspector_);
    inspectorLayout->addWidget(noSelection_);
    row->addWidget(inspector_);

    // A page in a closed window does no work; it catches up as the window opens again.
    reload_ = new WhenShown(this, [this] { reload(); });
    states_ = new WhenShown(this, [this] { refreshStates(); });
    // A scan that changed nothing still moves the rows' uptimes on.
    texts_ = new WhenShown(this, [this] { refreshRows(); });
    subscriptions_.push_back(model_->store().scans.observe([this] { texts_->request(); }));
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &model_->selection, &model_->query, &model_->store().ports, &model_->store().showAll,
             &model_->store().watchedPorts, &model_->store().health, &model_->store().tunnels,
             &model_->store().previews->previews})
        subscriptions_.push_back(source->observe([this] { reload_->request(); }));
    for (const ObservedBase* source :
         std::initializer_list<const ObservedBase*>{&page_->hovered, &page_->armedKill, &page_->copied})
        subscriptions_.push_back(source->observe([this] { states_->request(); }));
    subscriptions_.push_back(model_->selectedPort.observe([this] {
        states_->request();
        refreshInspector();
        placeHighlight(true);
        scrollToSelection();
    }));
    inspectorToggle_ = new QAction(QString::fromUtf8(PortsPageModel::kInspectorLabel), this);
    inspectorToggle_->setProperty("symbolName", QString::fromUtf8(PortsPageModel::kInspectorSymbol));
    inspectorToggle_->setProperty(WindowParts::kToolbarItemProperty, true);
    inspectorToggle_->setToolTip(QString::fromStdString(page_->inspectorHelp()));
    connect(inspectorToggle_, &QAction::triggered, this, [this] { page_->toggleInspector(); });
    addAction(inspectorToggle_);
    subscriptions_.push_back(page_->showInspector.observe([this] {
        inspector_->setVisible(page_->showInspector.get());
        inspectorToggle_->setToolTip(QString::fromStdString(page_->inspectorHelp()));
    }));
    subscriptions_.push_back(page_->listFocused.observe([this] {
        if (page_->listFocused.get() && !hasFocus()) setFocus(Qt::OtherFocusReason);
    }));
    reload_->request();
}

PortsPage::~PortsPage() = default;

void PortsPage::reload() {
    const SidebarItem item = model_->currentItem();
    std::vector<PortSection> narrowed;
    const std::vector<PortSection>& groups = model_->groupsFor(item, narrowed);
    // Health that moved no row between sections (most passes) leaves the list as it stands; only
    // the rows' looks change.
    const bool listChanged = !laidOut_ || !(groups == page_->groups.get());
    if (listChanged) page_->groups = groups;
    empty_->setTexts(QString::fromStdString(model_->emptyMessageFor(item)), PortsPageModel::kEmptyMessage);
    if (listChanged) layoutRows();
    laidOut_ = true;
    refreshRows();
    texts_->drop(); // the same scan's uptimes are in
    refreshInspector();
}

void PortsPage::layoutRows() {
    const auto& groups = page_->groups.get();
    stack_->setCurrentWidget(groups.empty() ? static_cast<QWidget*>(empty_) : scroll_);

    // Every widget shown in a visible list lays the whole list out at once; with the layout off
    // while rows come, go and move, it is laid out once, at the end.
    listLayout_->setEnabled(false);

    // The list's widgets in order: each section's header place, then its rows.
    std::set<int> listed;
    std::vector<const RowEntry*> entries;
    std::vector<std::string> ids;
    std::vector<int> entryY; // where each row will be: headers and rows have their fixed heights
    int y = listLayout_->contentsMargins().top();
    for (const auto& section : groups) {
        const int key = section.group.value();
        listed.insert(key);
        if (!headers_.count(key)) {
            auto* header = new SectionHeader(section.group, listContent_);
            // The header floats over a place of its own height, so it can stay pinned on scrolling.
            auto* place = new QWidget(listContent_);
            place->setFixedHeight(header->sizeHint().height());
            place->installEventFilter(this);
            headers_[key] = header;
            headerSlots_[key] = place;
        }
        headers_[key]->setCount(section.rows.size());
        y += headerSlots_[key]->height() + listLayout_->spacing();
        for (const auto& entry : section.rows) {
            entries.push_back(&entry);
            entryY.push_back(y);
            ids.push_back(entry.id().text());
            y += static_cast<int>(PortRowLook::kHeight) + listLayout_->spacing();
        }
    }
    // Rows far from the shown part wait as stand-ins; those that come now near it, after the first
    // scan, fade in.
    std::vector<PortRow*> arrived;
    arriving_ = &arrived;
    const RowChanges& changes =
        rows_->update(ids, entries, [&](size_t index) { return nearlySeen(entryY[index]); });
    arriving_ = nullptr;
    if (!populated_) arrived.clear();
    // A new row may sit where a deleted one was, at its very address: compare orders only
    // when no row came or went.
    const bool cameOrWent = !changes.inserted.empty() || !changes.removed.empty();
    std::vector<QWidget*> order;
    order.reserve(ids.size() + groups.size());
    // A row id given twice is shown once, at its first place.
    const bool repeats = rows_->size() != ids.size();
    std::unordered_set<QWidget*> placed;
    places_.clear();
    size_t idAt = 0; // into ids, in the same order
    for (const auto& section : groups) {
        order.push_back(headerSlots_[section.group.value()]);
        for (size_t r = 0; r < section.rows.size(); ++r, ++idAt)
            if (QWidget* view = rows_->find(entries[idAt]->id());
                view && (!repeats || placed.insert(view).second)) {
                order.push_back(view);
                places_.emplace(view, entryY[idAt]);
            }
    }
    populated_ = populated_ || !rows_->empty();
    placeHighlight(false);
    for (auto& [key, header] : headers_) {
        header->setVisible(listed.count(key) > 0);
        headerSlots_[key]->setVisible(listed.count(key) > 0);
    }

    // Only what moved, came or went changes place; a scan that changes nothing leaves the layout be.
    if (cameOrWent || order != order_) {
        const std::unordered_set<QWidget*> wanted(order.begin(), order.end());
        int at = 0;
        for (QWidget* widget : order) {
            while (at < listLayout_->count()) {
                QWidget* there = listLayout_->itemAt(at)->widget();
                if (qobject_cast<LeavingRow*>(there)) { // keeps its place until it is gone
                    ++at;
                    continue;
                }
                if (!there || wanted.count(there)) break;
                listLayout_->removeWidget(there);
            }
            QLayoutItem* item = at < listLayout_->count() ? listLayout_->itemAt(at) : nullptr;
            if (!item || item->widget() != widget) {
                listLayout_->removeWidget(widget);
                listLayout_->insertWidget(at, widget);
            }
            if (widget->isHidden()) widget->show();
            ++at;
        }
        for (int i = listLayout_->count() - 1; i >= at; --i)
            if (!qobject_cast<LeavingRow*>(listLayout_->itemAt(i)->widget())) delete listLayout_->takeAt(i);
        listLayout_->addStretch(1);
        order_ = std::move(order);
    }
    listLayout_->setEnabled(true);
    // Placed now, so what is seen is known.
    listLayout_->activate();
    // A new row fades in where it is seen; one outside the visible part of the list just shows.
    if (!arrived.empty() && !reduceMotion()) {
        const int top = scroll_->verticalScrollBar()->value();
        const int bottom = top + scroll_->viewport()->height();
        for (PortRow* view : arrived)
            if (view->geometry().bottom() >= top && view->y() < bottom) fadeIn(view);
    }
    pinHeaders();
}

void PortsPage::leaveInPicture(PortRow* row) {
    if (row == highlighted_) highlighted_ = nullptr;
    // The row itself goes at once, so it takes no click and is never found again; a picture of
    // it leaves in its place, unless motion is reduced or nobody sees it: a row below the visible
    // part of the list moves nothing that shows as it closes up.
    if (reduceMotion() || !row->isVisible()) return;
    const int top = scroll_->verticalScrollBar()->value();
    if (row->y() >= top + scroll_->viewport()->height()) return;
    // One above it still closes its place, so what is seen moves up smoothly, but is never drawn.
    const int at = listLayout_->indexOf(row);
    auto* leaving = new LeavingRow(*row, row->geometry().bottom() >= top, listContent_);
    delete listLayout_->replaceWidget(row, leaving); // when no picture took the row out
    if (listLayout_->indexOf(leaving) < 0) listLayout_->insertWidget(at, leaving);
    leaving->show();
    useSpring<kSectionsSpring>(leaving->animation());
    leaving->leave();
}

void PortsPage::fadeIn(PortRow* row) {
    if (reduceMotion()) return;
    // It moves in from its top edge as it fades in: its pieces start half a row higher, clipped by
    // its own place, so the list around it never moves.
    const double rise = row->height() * 0.5;
    row->setEntranceOffset(-rise);
    auto* veil = new EntranceVeil(row);
    auto* fade = new QVariantAnimation(row);
    useSpring<kSectionsSpring>(fade);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, veil, [veil, row, rise](const QVariant& value) {
        row->setEntranceOffset(-(1 - value.toDouble()) * rise);
        veil->setShown(std::min(1.0, value.toDouble()));
    });
    connect(fade, &QVariantAnimation::finished, row, [row, veil = QPointer(veil)] {
        row->setEntranceOffset(0);
        retireWidget(veil.data());
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PortsPage::pinHeaders() {
    // In list order: each header sits in its place, or at the visible top while its section
    // scrolls under it, until the next section's place pushes it up.
    std::vector<std::pair<QWidget*, SectionHeader*>> shown;
    for (const auto& section : page_->groups.get()) {
        const int key = section.group.value();
        if (headers_.count(key)) shown.emplace_back(headerSlots_[key], headers_[key]);
    }
    const int top = scroll_->verticalScrollBar()->value();
    for (size_t i = 0; i < shown.size(); ++i) {
        auto [place, header] = shown[i];
        const int height = place->height();
        const int end = i + 1 < shown.size() ? shown[i + 1].first->y() : listContent_->height();
        const int y = std::max(place->y(), std::min(top, end - height));
        header->setGeometry(place->x(), y, place->width(), height);
        header->raise();
    }
}

void PortsPage::placeHighlight(bool glide) {
    const auto& selected = model_->selectedPort.get();
    QWidget* row = selected ? rows_->find(*selected) : nullptr;
    if (row != highlighted_) {
        if (highlighted_) highlighted_->removeEventFilter(this);
        if (row) row->installEventFilter(this);
        highlighted_ = row;
    }
    if (!row) {
        gliding_->stop();
        highlight_->hide();
        return;
    }
    const QRect target = row->geometry();
    // A glide only from one shown row to another; otherwise, and while rows just move with the
    // layout, the highlight is where its row is.
    if (glide && highlight_->isVisible() && highlight_->geometry() != target) {
        gliding_->stop();
        gliding_->setStartValue(highlight_->geometry());
        gliding_->setEndValue(target);
        startOrFinish(gliding_);
    } else if (gliding_->state() == QAbstractAnimation::Running) {
        gliding_->setEndValue(target);
    } else {
        highlight_->setGeometry(target);
    }
    highlight_->show();
    highlight_->lower();
}

bool PortsPage::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (watched == scroll_->viewport()) {
        if (event->type() == QEvent::Resize) refreshSeenRows();
    } else if (moved && watched == highlighted_)
        placeHighlight(false);
    else if (moved && watched->isWidgetType())
        pinHeaders();
    return QWidget::eventFilter(watched, event);
}

void PortsPage::refreshRows() {
    rows_->markBehind();
    refreshSeenRows();
}

bool PortsPage::nearlySeen(int y) const {
    // What is seen, and a screen's height either side, so rows that a removal or a short scroll
    // brings in are ready before they show.
    const int height = scroll_->viewport()->height();
    const int top = scroll_->verticalScrollBar()->value();
    return y + static_cast<int>(PortRowLook::kHeight) > top - height && y < top + 2 * height;
}

void PortsPage::refreshSeenRows() {
    const int height = scroll_->viewport()->height();
    const int top = scroll_->verticalScrollBar()->value() - height;
    // Where each row goes is known before the layout has placed it.
    rows_->refreshNear(top, top + 3 * height, [this](const QWidget* view) {
        const auto place = places_.find(view);
        return place != places_.end() ? place->second : view->y();
    });
}

void PortsPage::refreshStates() {
    // Only the rows that were or are now hovered, armed, copied or selected can look different.
    std::set<RowId> marked;
    for (const auto* id :
         {&page_->hovered.get(), &page_->armedKill.get(), &page_->copied.get(), &model_->selectedPort.get()})
        if (*id) marked.insert(**id);
    std::set<RowId> touched = marked;
    touched.insert(marked_.begin(), marked_.end());
    marked_ = std::move(marked);
    for (const RowId& id : touched)
        if (PortRow* view = builtRow(id)) view->refreshState();
}

void PortsPage::refreshInspector() {
    // One inspector per row id: another row gets a fresh one, so no arming or "Copied" carries over.
    const std::optional<RowEntry> entry = page_->selectedEntry();
    std::vector<std::string> ids;
    if (entry) ids.push_back(entry->id().text());
    // Another selection: the new inspector moves in from the trailing edge as the old one leaves.
    SwapTransition* swap = ids != inspectorView_.keys() ? SwapTransition::begin(inspector_) : nullptr;
    inspectorView_.update(
        ids,
        [&](size_t) {
            auto* inspector = new PortInspector(page_->store().shared_from_this(), *entry, inspector_);
            inspector->model().onRestart = [weak = std::weak_ptr(model_)](const ListeningPort& port) {
                if (auto model = weak.lock()) model->followRestart(port);
            };
            inspector_->layout()->setContentsMargins(0, 0, 0, 0); // the inspector pads itself
            inspector_->layout()->addWidget(inspector);
            inspector->show(); // now, not on the next turn, so a swap pictures it
            return inspector;
        },
        [&](PortInspector* inspector, size_t) { inspector->setEntry(*entry); });
    noSelection_->setVisible(!entry);
    if (swap) {
        useSpring<kInspectorSwapSpring>(swap->animation());
        swap->play();
    }
}

void PortsPage::scrollToSelection() {
    const auto& selected = model_->selectedPort.get();
    if (!selected) return;
    QWidget* view = rows_->find(*selected);
    if (!view) return;
    listLayout_->activate();
    // The least scrolling that shows the whole row below the pinned header.
    QScrollBar* bar = scroll_->verticalScrollBar();
    const int header = headerSlots_.empty() ? 0 : headerSlots_.begin()->second->height();
    const int height = scroll_->viewport()->height();
    int target = bar->value();
    if (view->y() - header < target)
        target = view->y() - header;
    else if (view->geometry().bottom() + 1 > target + height)
        target = view->geometry().bottom() + 1 - height;
    target = std::clamp(target, bar->minimum(), bar->maximum());
    if (target == bar->value()) return;
    scrolling_->stop();
    scrolling_->setStartValue(bar->value());
    scrolling_->setEndValue(target);
    startOrFinish(scrolling_);
}

PortInspector* PortsPage::inspector() const {
    const auto shown = inspectorView_.views();
    return shown.empty() ? nullptr : shown.front();
}

PortRow* PortsPage::rowView(const RowId& id) const {
    return static_cast<PortRow*>(rows_->row(id));
}

PortRow* PortsPage::builtRow(const RowId& id) const {
    QWidget* view = rows_->find(id);
    return view && !rows_->isStandIn(view) ? static_cast<PortRow*>(view) : nullptr;
}

int PortsPage::sectionCount(PortGroup group) const {
    const SectionHeader* header = sectionHeader(group);
    return header ? header->count() : -1;
}

SectionHeader* PortsPage::sectionHeader(PortGroup group) const {
    for (const auto& section : page_->groups.get())
        if (section.group == group) return headers_.at(group.value());
    return nullptr;
}

bool PortsPage::showsEmptyPage() const {
    return stack_->currentWidget() == empty_;
}

bool PortsPage::showsNoSelection() const {
    return !noSelection_->isHidden();
}

void PortsPage::keyPressEvent(QKeyEvent* event) {
    using Key = PortsPageModel::Key;
    // A key the inspector left unused is not the list's.
    if (QWidget* focused = QApplication::focusWidget();
        focused && (focused == inspector_ || inspector_->isAncestorOf(focused)))
        return QWidget::keyPressEvent(event);
    std::optional<Key> key;
    switch (event->key()) {
    case Qt::Key_Down:
        key = Key::down;
        break;
    case Qt::Key_Up:
        key = Key::up;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = Key::enter;
        break;
    case Qt::Key_Backspace:
        key = Key::backspace;
        break;
    case Qt::Key_F10:
        if (event->modifiers() != Qt::ShiftModifier) break;
        [[fallthrough]];
    case Qt::Key_Menu:
        if (popUpSelectedMenu()) return event->accept();
        break;
    default:
        break;
    }
    const auto phase =
        event->isAutoRepeat() ? PortsPageModel::KeyPhase::repeat : PortsPageModel::KeyPhase::down;
    if (key && page_->keyPressed(*key, phase, event->modifiers() & Qt::ControlModifier) ==
                   PortsPageModel::KeyResult::handled) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PortsPage::contextMenuEvent(QContextMenuEvent* event) {
    // The Menu key as the desktop tells it (X11), beside its key press.
    if (event->reason() == QContextMenuEvent::Keyboard && popUpSelectedMenu()) return event->accept();
    QWidget::contextMenuEvent(event);
}

bool PortsPage::popUpSelectedMenu() {
    const auto& selected = model_->selectedPort.get();
    PortRow* row = selected ? rowView(*selected) : nullptr;
    if (!row) return false;
    scrollToSelection();
    if (!row->openMenu() || !row->openMenu()->isVisible()) row->popUpMenu();
    return true;
}

void PortsPage::focusInEvent(QFocusEvent* event) {
    page_->listFocused = true;
    QWidget::focusInEvent(event);
}

void PortsPage::focusOutEvent(QFocusEvent* event) {
    page_->listFocused = false;
    QWidget::focusOutEvent(event);
}

void addPortsPage(WindowParts& parts) {
    for (PageKind kind : {PageKind::allPorts, PageKind::watched, PageKind::section})
        parts.setPage(kind,
                      [](std::shared_ptr<MainViewModel> model) { return new PortsPage(std::move(model)); });
}

} // namespace quaymark

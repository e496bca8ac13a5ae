/*
 * Builds the ports page widgets and keeps them in step with the window's model and a
 * PortsPageModel made on the window's selectedPort. Changes to the query, selection or store scan
 * data run reload, which regroups rows, relays the list while reusing PortRowView widgets by id,
 * and refreshes statuses and the inspector. Hover, arm and copy changes only call refreshStates,
 * and a selection change also refreshes the inspector and scrolls to the row. Each PortRowView
 * reads the shared page model for its look and forwards clicks and button presses to it. Key
 * presses go through PortsPageModel::keyPressed.
 */
#include "ui/window/ports_view.h"

#include "store/port_store.h"
#include "ui/kit/port_names.h"
#include "ui/kit/row_text.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/window/empty_page.h"
#include "ui/window/page_factory.h"
#include "ui/window/port_badges_model.h"
#include "ui/window/port_inspector.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// Plain text stops QLabel's automatic format detection from reading text from a port, such as a
// command line, as rich text.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PortRowView::PortRowView(std::shared_ptr<PortsPageModel> page, RowEntry entry, QWidget* parent)
    : QWidget(parent), page_(std::move(page)) {
    setAttribute(Qt::WA_Hover);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* lines = new QVBoxLayout;
    title_ = plainLabel(this);
    subtitle_ = plainLabel(this);
    lines->addWidget(title_);
    lines->addWidget(subtitle_);
    layout->addLayout(lines, 1);
    badges_ = plainLabel(this);
    layout->addWidget(badges_);
    chip_ = plainLabel(this);
    layout->addWidget(chip_);
    port_ = plainLabel(this);
    layout->addWidget(port_);
    actions_ = new QWidget(this);
    auto* actionsLayout = new QHBoxLayout(actions_);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    auto* copy = new QToolButton(actions_);
    auto* stop = new QToolButton(actions_);
    copy_ = copy;
    stop_ = stop;
    actionsLayout->addWidget(copy);
    actionsLayout->addWidget(stop);
    layout->addWidget(actions_);
    // The lambdas read entry_ when clicked, not when connected, so after setEntry the buttons act
    // on the row's current port.
    connect(copy, &QToolButton::clicked, this, [this] { page_->copy(entry_.port); });
    connect(stop, &QToolButton::clicked, this, [this] { page_->kill(entry_.port); });
    // setEntry runs last because it writes to every label and to stop_, which must all exist by
    // then.
    setEntry(std::move(entry));
}

void PortRowView::setEntry(RowEntry entry) {
    entry_ = std::move(entry);
    const RowText text = rowText(entry_.port, page_->store().clock().now());
    title_->setText(QString::fromStdString(text.title));
    subtitle_->setText(QString::fromStdString(text.subtitle));
    // An empty subtitle is hidden so the row does not keep a blank line.
    subtitle_->setVisible(!text.subtitle.empty());
    // A row on port 3000 with other ports 3001 and 9229 shows ":3000 :3001 :9229".
    QString ports = QString(":%1").arg(entry_.port.port);
    for (int64_t other : entry_.otherPorts)
        ports += QString(" :%1").arg(other);
    port_->setText(ports);
    setToolTip(QString::fromStdString(rowTooltip(entry_.port)));
    stop_->setToolTip(QString::fromStdString(stopActionLabel(entry_.port)));
    refreshStatus();
    refreshState();
}

void PortRowView::refreshStatus() {
    const auto& health = page_->store().health.get();
    const auto found = health.find(entry_.id());
    // The chip shows only when the store's health map has an entry for this row's id.
    chip_->setVisible(found != health.end());
    if (found != health.end()) {
        const HealthChipLook chip = healthChip(found->second);
        chip_->setText(QString::fromStdString(chip.text));
        chip_->setToolTip(QString::fromStdString(chip.help));
        // The label's palette is copied, its text colour set, and the copy put back, which leaves
        // other widgets' palettes alone.
        QPalette palette = chip_->palette();
        palette.setColor(QPalette::WindowText, resolveColor(chip.color, palette));
        chip_->setPalette(palette);
    }
    QStringList names;
    for (const PortBadge& badge : portBadges(page_->store(), entry_.port))
        names << QString::fromStdString(badge.accessibilityLabel);
    badges_->setText(names.join(" · "));
    // The badge label is hidden when there are no badges. Otherwise it shows their accessibility
    // labels joined by " · ".
    badges_->setVisible(!names.isEmpty());
}

QString PortRowView::chipText() const {
    // A hidden chip keeps its last text, so this reports an empty string for it rather than stale
    // text.
    return chip_->isHidden() ? QString() : chip_->text();
}

void PortRowView::refreshState() {
    const std::string id = entry_.id();
    const bool armed = page_->armedKill.get() == id;
    const bool copied = page_->copied.get() == id;
    static_cast<QToolButton*>(copy_)->setText(copied ? "Copied" : "Copy");
    static_cast<QToolButton*>(stop_)->setText(armed ? "Confirm" : "Stop");
    // The buttons stay up while the row is armed or copied, not just hovered, so Confirm can still
    // be pressed after the pointer leaves.
    actions_->setVisible(page_->hovered.get() == id || armed || copied);
    setBackgroundRole(page_->selection().get() == id ? QPalette::Highlight : QPalette::Window);
    // Only the selected row fills its background; the others draw nothing behind their labels.
    setAutoFillBackground(page_->selection().get() == id);
}

QString PortRowView::titleText() const {
    return title_->text();
}

bool PortRowView::actionsShown() const {
    return !actions_->isHidden();
}

void PortRowView::enterEvent(QEnterEvent* event) {
    // Entering replaces whatever row id was hovered before.
    page_->hovered = std::optional<std::string>(entry_.id());
    QWidget::enterEvent(event);
}

void PortRowView::leaveEvent(QEvent* event) {
    // Clears hover only if it is still this row's, so a leave that comes after the next row's
    // enter does not wipe the new hover.
    if (page_->hovered.get() == entry_.id()) page_->hovered = std::nullopt;
    QWidget::leaveEvent(event);
}

void PortRowView::mousePressEvent(QMouseEvent* event) {
    // select also sets listFocused, and the listFocused subscription then gives the view keyboard
    // focus.
    page_->select(entry_);
    QWidget::mousePressEvent(event);
}

void PortRowView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The presses of a double click have already selected the row. Only web rows open in the
    // browser.
    if (entry_.isWeb) page_->store().openInBrowser(entry_.port);
    QWidget::mouseDoubleClickEvent(event);
}

PortsView::PortsView(std::shared_ptr<MainViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    const SidebarItem item = model_->currentItem();
    // The page model writes the selection into the window model's selectedPort, and
    // shared_from_this gives it shared ownership of the store the window model holds.
    page_ = PortsPageModel::create(model_->store().shared_from_this(), model_->selectedPort,
                                   model_->emptyMessageFor(item));
    // StrongFocus lets the view take focus by click or Tab, so the list keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* main = new QWidget(this);
    stack_ = new QStackedLayout(main);
    empty_ = new EmptyPage(PortsPageModel::kEmptySymbol, {}, PortsPageModel::kEmptyMessage, main);
    scroll_ = new QScrollArea(main);
    scroll_->setWidgetResizable(true);
    // The scroll area takes no focus, so arrow keys reach the view instead of scrolling.
    scroll_->setFocusPolicy(Qt::NoFocus);
    listContent_ = new QWidget;
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setSpacing(2);
    listLayout_->setContentsMargins(14, 0, 14, 16);
    scroll_->setWidget(listContent_);
    stack_->addWidget(empty_);
    stack_->addWidget(scroll_);
    row->addWidget(main, 1);

    inspector_ = new QWidget(this);
    inspector_->setMinimumWidth(PortsPageModel::kInspectorMinWidth);
    inspector_->setMaximumWidth(PortsPageModel::kInspectorMaxWidth);
    auto* inspectorLayout = new QVBoxLayout(inspector_);
    noSelection_ = new EmptyPage(PortsPageModel::kNoSelectionSymbol, PortsPageModel::kNoSelectionTitle,
                                 PortsPageModel::kNoSelectionMessage, inspector_);
    inspectorLayout->addWidget(noSelection_);
    row->addWidget(inspector_);

    // Every change to the selection or query, or to the store's ports, filter, watched ports,
    // health or tunnels, runs a full reload.
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &model_->selection, &model_->query, &model_->store().ports, &model_->store().showAll,
             &model_->store().watchedPorts, &model_->store().health, &model_->store().tunnels})
        subscriptions_.push_back(source->observe([this] { reload(); }));
    // These page states change only how existing rows look, so they repaint rows without relaying
    // the list.
    for (const ObservedBase* source :
         std::initializer_list<const ObservedBase*>{&page_->hovered, &page_->armedKill, &page_->copied})
        subscriptions_.push_back(source->observe([this] { refreshStates(); }));
    // A selection change restyles rows, swaps or updates the inspector and scrolls the new row
    // into view, all without a reload.
    subscriptions_.push_back(model_->selectedPort.observe([this] {
        refreshStates();
        refreshInspector();
        scrollToSelection();
    }));
    subscriptions_.push_back(
        page_->showInspector.observe([this] { inspector_->setVisible(page_->showInspector.get()); }));
    subscriptions_.push_back(page_->listFocused.observe([this] {
        // Pulls focus only when the view lacks it, so a select or arrow move moves focus into the
        // list.
        if (page_->listFocused.get() && !hasFocus()) setFocus(Qt::OtherFocusReason);
    }));
    // The first reload fills the list and inspector before any observed value changes.
    reload();
}

PortsView::~PortsView() = default;

void PortsView::reload() {
    const SidebarItem item = model_->currentItem();
    // groups is set first because layoutRows and refreshInspector both read it.
    page_->groups = model_->groupsFor(item);
    empty_->setTexts(QString::fromStdString(model_->emptyMessageFor(item)), PortsPageModel::kEmptyMessage);
    layoutRows();
    // Kept rows whose entry is unchanged skip setEntry, so their health chip and badges are
    // brought up to date here.
    for (auto& [id, view] : rows_)
        view->refreshStatus();
    refreshInspector();
}

void PortsView::layoutRows() {
    const auto& groups = page_->groups.get();
    stack_->setCurrentWidget(groups.empty() ? static_cast<QWidget*>(empty_) : scroll_);
    // Deleting the taken layout items frees only the items and the old stretch; the row and header
    // widgets stay alive for reuse.
    while (listLayout_->count() > 0)
        delete listLayout_->takeAt(0);

    // Rows found in the new sections move from rows_ into kept. With old rows {a, b} and new rows
    // {b, c}, b is reused, c is built and counted in rowsBuilt_, and a is left in rows_ and
    // deleted below.
    std::map<std::string, PortRowView*> kept;
    // All headers are hidden first, and only the listed sections show theirs again.
    for (auto& [group, header] : headers_)
        header->hide();
    for (const auto& section : groups) {
        const int key = section.group.value();
        if (!headers_.count(key)) {
            // Each group's header widget is built once and kept. headers_ stores its title label,
            // and parentWidget() recovers the header.
            auto* header = new QWidget(listContent_);
            auto* layout = new QHBoxLayout(header);
            layout->setContentsMargins(10, 14, 10, 6);
            layout->setSpacing(6);
            auto* title = plainLabel(header);
            title->setText(QString::fromStdString(sectionTitle(section.group)));
            auto* count = plainLabel(header);
            layout->addWidget(title);
            layout->addWidget(count);
            layout->addStretch(1);
            headers_[key] = title;
            counts_[key] = count;
        }
        QWidget* header = headers_[key]->parentWidget();
        counts_[key]->setText(QString::number(section.rows.size()));
        listLayout_->addWidget(header);
        header->show();
        for (const auto& entry : section.rows) {
            const std::string id = entry.id();
            PortRowView* view = nullptr;
            if (auto it = rows_.find(id); it != rows_.end()) {
                view = it->second;
                rows_.erase(it);
                // setEntry runs only when the entry changed, so an unchanged row keeps its labels
                // as they are.
                if (!(view->entry() == entry)) view->setEntry(entry);
            } else {
                view = new PortRowView(page_, entry, listContent_);
                ++rowsBuilt_;
            }
            kept[id] = view;
            listLayout_->addWidget(view);
            view->show();
        }
    }
    // The trailing stretch keeps the rows packed at the top of the scroll area.
    listLayout_->addStretch(1);
    for (auto& [id, view] : rows_)
        delete view;
    rows_ = std::move(kept);
    for (auto& [group, header] : headers_)
        if (header->parentWidget()->isHidden()) counts_[group]->clear();
}

void PortsView::refreshStates() {
    for (auto& [id, view] : rows_)
        view->refreshState();
}

void PortsView::refreshInspector() {
    // One inspector per row id: another row gets a fresh one, so no arming or "Copied" carries over.
    const std::optional<RowEntry> entry = page_->selectedEntry();
    // Only direct children are searched, which finds the one PortInspector that refreshInspector
    // placed in the column.
    auto* shown = inspector_->findChild<PortInspector*>(QString(), Qt::FindDirectChildrenOnly);
    if (shown && (!entry || shown->id() != entry->id())) {
        shown->hide();
        shown->setParent(nullptr); // may be inside one of its own handlers
        shown->deleteLater();
        shown = nullptr;
    }
    // The same row id keeps its inspector and just takes the latest entry.
    if (entry && shown) shown->setEntry(*entry);
    if (entry && !shown) {
        inspector_->layout()->setContentsMargins(0, 0, 0, 0); // the inspector pads itself
        inspector_->layout()->addWidget(new PortInspector(page_->store().shared_from_this(), *entry));
    }
    // The placeholder shows exactly when no row is selected or the selected id is not in the
    // current sections.
    noSelection_->setVisible(!entry);
}

void PortsView::scrollToSelection() {
    const auto& selected = model_->selectedPort.get();
    if (!selected) return;
    // Zero margins scroll just far enough to bring the row's edges into view.
    if (PortRowView* view = rowView(*selected)) scroll_->ensureWidgetVisible(view, 0, 0);
}

PortRowView* PortsView::rowView(const std::string& id) const {
    const auto it = rows_.find(id);
    return it == rows_.end() ? nullptr : it->second;
}

int PortsView::sectionCount(PortGroup group) const {
    for (const auto& section : page_->groups.get())
        if (section.group == group) return counts_.at(group.value())->text().toInt();
    return -1;
}

bool PortsView::showsEmptyPage() const {
    return stack_->currentWidget() == empty_;
}

bool PortsView::showsNoSelection() const {
    return !noSelection_->isHidden();
}

void PortsView::keyPressEvent(QKeyEvent* event) {
    using Key = PortsPageModel::Key;
    std::optional<Key> key;
    switch (event->key()) {
    case Qt::Key_Down:
        key = Key::down;
        break;
    case Qt::Key_Up:
        key = Key::up;
        break;
    case Qt::Key_Return:
    // Return and the keypad's Enter both open the selected row.
    case Qt::Key_Enter:
        key = Key::enter;
        break;
    case Qt::Key_Backspace:
        key = Key::backspace;
        break;
    default:
        break;
    }
    const auto phase =
        event->isAutoRepeat() ? PortsPageModel::KeyPhase::repeat : PortsPageModel::KeyPhase::down;
    // Unmapped keys, and keys the page model ignores, go on to QWidget::keyPressEvent so the
    // parent can handle them.
    if (key && page_->keyPressed(*key, phase, event->modifiers() & Qt::ControlModifier) ==
                   PortsPageModel::KeyResult::handled) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PortsView::focusInEvent(QFocusEvent* event) {
    // listFocused mirrors real focus, so keyPressed acts only while the view has focus.
    page_->listFocused = true;
    QWidget::focusInEvent(event);
}

void PortsView::focusOutEvent(QFocusEvent* event) {
    page_->listFocused = false;
    QWidget::focusOutEvent(event);
}

void installPortsPage() {
    // All three page kinds share one factory, and each call builds a new PortsView on the given
    // model.
    for (PageKind kind : {PageKind::allPorts, PageKind::watched, PageKind::section})
        PageFactories::set(
            kind, [](std::shared_ptr<MainViewModel> model) { return new PortsView(std::move(model)); });
}

} // namespace quaymark

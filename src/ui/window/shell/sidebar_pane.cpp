/*
 * Turns the view model's sections into rows of a QListWidget drawn by RowDelegate, and keeps the
 * list's current row in step with the model's selection in both directions. Changes to the store's
 * and model's observed values request a rebuild through WhenShown; rebuild() compares the new
 * sections with sections_ and either only rewrites changed counts or clears and refills the list.
 * The selecting_ flag is set whenever the code moves the current row itself, so only a user's pick
 * writes back to model_->selection. The footer's hot key reminder is recomputed at construction,
 * on each show and after hotKeyChanged() while on screen.
 */
#include "ui/window/shell/sidebar_pane.h"

#include "store/port_store.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quaymark {

namespace {

// The delegate and the currentItemChanged handler both branch on this value's sign, so a row whose
// item indexOf cannot find also gets -1 and is drawn and treated as a header.
constexpr int kItemRole = Qt::UserRole + 1;  // index into allValues(), -1 for a header
constexpr int kCountRole = Qt::UserRole + 2; // the badge
constexpr int kSymbolRole = Qt::UserRole + 3;

// Section titles stay readable on the sidebar's fill whatever the desktop's palette (WCAG AA).
constexpr double kTitleContrast = 4.5;

// The sidebar material: a shade under the window colour.
QColor sidebarFill(const QPalette& palette) {
    // Qt's darker(104) divides the colour's value by 1.04, about 4% darker; e.g. a value of 255
    // becomes about 245. paintEvent and the header contrast both use this same fill.
    return windowBackgroundColor(palette).darker(104);
}

// A linear search by equality that returns the item's position in allValues(), or -1 when absent;
// it runs once per row in rebuild() and once per selection change.
int indexOf(const SidebarItem& item) {
    const auto all = SidebarItem::allValues();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == item) return static_cast<int>(i);
    return -1;
}

// Rows: the symbol in the secondary style, the title, and a badge when the count is not 0.
// Headers: plain secondary text.
class RowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Headers are 2 taller than rows; the width is nominal, since the list never scrolls sideways.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return {200, index.data(kItemRole).toInt() < 0 ? 30 : 28};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        // Insetting 1 at top and bottom leaves 2 px between the rounded selection fills of
        // neighbouring rows.
        const QRectF r = QRectF(option.rect).adjusted(8, 1, -8, -1);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (index.data(kItemRole).toInt() < 0) {
            // A title takes no selection, so the style hands it the disabled colours: it reads as
            // an active section title all the same.
            QPalette active = palette;
            // The text is checked against the same fill that paintEvent lays down, so readableInk
            // is given the colour actually behind it.
            active.setCurrentColorGroup(QPalette::Active);
            painter->setFont(kitFont(11, QFont::DemiBold));
            painter->setPen(readableInk(resolveColor(NamedColor::secondary, active), sidebarFill(active),
                                        kTitleContrast));
            // Moving the top edge down 8 drops the vertically centred text by 4, e.g. a 28-high
            // box becomes 20 high and its centre sits 4 lower, which spaces a header away from the
            // section above.
            painter->drawText(r.adjusted(6, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            // Restored before the early return, so every save() is matched by a restore() on both
            // paths.
            painter->restore();
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            QPainterPath path;
            path.addRoundedRect(r, 6, 6);
            painter->fillPath(path, withOpacity(resolveColor(NamedColor::primary, palette), 0.1));
        }
        // The list's current row, while Tab has brought the keys to the list.
        if ((option.state & QStyle::State_HasFocus) && option.widget)
            paintFocusRing(*painter, *option.widget, r, 6);
        // An 18 x 18 box centred on the row and 6 in from its inset edge; the symbol is drawn at
        // size 14 inside it.
        const QRectF icon(r.left() + 6, r.center().y() - 9, 18, 18);
        drawSymbol(*painter, index.data(kSymbolRole).toString().toStdString(), icon, 14,
                   resolveColor(NamedColor::secondary, palette));
        double right = r.right() - 6;
        const qlonglong count = index.data(kCountRole).toLongLong();
        if (count != 0) {
            const QFont badgeFont = kitFont(11, QFont::Medium);
            const QString badge = QString::number(count);
            // The pill is the number's width plus 12 of padding, but never under 20: a one-digit
            // count of about 7 px gives 19 and is widened to 20, while "128" at about 21 px gives
            // 33.
            const double width = std::max(20.0, QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12);
            const QRectF pill(right - width, r.center().y() - 9, width, 18);
            QPainterPath path;
            path.addRoundedRect(pill, 9, 9);
            painter->fillPath(path, withOpacity(resolveColor(NamedColor::primary, palette), 0.08));
            painter->setFont(badgeFont);
            painter->setPen(resolveColor(NamedColor::secondary, palette));
            painter->drawText(pill, Qt::AlignCenter, badge);
            right = pill.left() - 6;
        }
        painter->setFont(kitFont(13));
        painter->setPen(resolveColor(NamedColor::primary, palette));
        // The title runs from 8 right of the icon to 6 short of the badge, or of the row's inner
        // edge when there is no badge, and is elided so it never runs under the badge.
        const QRectF textBox(icon.right() + 8, r.top(), right - icon.right() - 8, r.height());
        painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(painter->font()).elidedText(text, Qt::ElideRight, textBox.width()));
        painter->restore();
    }
};

} // namespace

SidebarPane::SidebarPane(std::shared_ptr<MainViewModel> model, std::function<QStringList()> hotKeyCaps,
                         QWidget* parent)
    : QWidget(parent), model_(std::move(model)), hotKeyCaps_(std::move(hotKeyCaps)), list_(new QListWidget) {
    list_->setFrameShape(QFrame::NoFrame);
    list_->setItemDelegate(new RowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the list nor its viewport fills its own background, so the sidebar fill from
    // paintEvent shows through behind the rows.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);

    // Footer: live status, settings, and the hot key's reminder.
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setSpacing(10);
    column->setContentsMargins(16, 12, 16, 12);

    auto* live = new QHBoxLayout;
    live->setSpacing(8);
    live->addWidget(new PulsingDot(NamedColor::green, 7), 0, Qt::AlignVCenter);
    auto* liveTexts = new QVBoxLayout;
    liveTexts->setSpacing(1);
    liveTexts->addWidget(textLabel(QString::fromUtf8(Sidebar::kLiveTitle), kitFont(12, QFont::DemiBold)));
    liveTexts->addWidget(
        textLabel(QString::fromUtf8(Sidebar::kLiveDetail), kitFont(10.5), NamedColor::secondary));
    live->addLayout(liveTexts);
    live->addStretch(1);
    auto* settings = new QToolButton;
    settings->setObjectName(QStringLiteral("settingsLink"));
    settings->setAutoRaise(true);
    settings->setToolTip(QString::fromUtf8(Sidebar::kSettingsHelp));
    settings->setAccessibleName(QStringLiteral("Settings"));
    settings->setProperty("symbolName", QStringLiteral("gearshape"));
    settings->setIconSize(QSize(16, 16));
    settings->setIcon(symbolIcon("gearshape", 13, NamedColor::secondary, 16));
    connect(settings, &QToolButton::clicked, this, [this] { openSettings(); });
    live->addWidget(settings);
    column->addLayout(live);

    hintRow_ = new QWidget;
    auto* hint = new QHBoxLayout(hintRow_);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(6);
    hint->addWidget(textLabel(QString::fromUtf8(Sidebar::kTrayHint), kitFont(10.5), NamedColor::secondary));
    hint->addStretch(1);
    // The caps start empty; showShortcut() fills them a few lines below and again on every show.
    keycaps_ = new Keycaps(QStringList());
    hint->addWidget(keycaps_);
    shortcutProblem_ = textLabel(QString(), kitFont(10.5), NamedColor::secondary);
    shortcutProblem_->setObjectName(QStringLiteral("shortcutProblem"));
    hint->addWidget(shortcutProblem_);
    // At this point the registration is still the default pending one until
    // setHotKeyRegistration() replaces it and calls this again.
    showShortcut();
    column->addWidget(hintRow_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(list_, 1);
    layout->addWidget(footer);

    // Ignores changes made while selecting_ is set and a null current row. Header rows carry -1
    // and are skipped, so only a real row a user picks writes the selection.
    connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) {
        if (selecting_ || !current) return;
        const int index = current->data(kItemRole).toInt();
        if (index >= 0) model_->selection = SidebarItem::allValues()[static_cast<size_t>(index)];
    });

    // Once per store step, and not at all while the window is closed.
    rebuild_ = new WhenShown(this, [this] { rebuild(); });
    PortStore& store = model_->store();
    // A change in any of these requests a rebuild; the section list depends on all of them through
    // filteredGroups() and the counts passed to Sidebar::sections.
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &store.ports, &store.showAll, &store.health, &store.watchedPorts, &store.stacks, &model_->query,
             &model_->sites})
        subscriptions_.push_back(source->observe([this] { rebuild_->request(); }));
    // A selection change rebuilds nothing; it only moves the current row.
    subscriptions_.push_back(model_->selection.observe([this] { showSelection(); }));
    // Called directly rather than through WhenShown, so the list is filled before the pane is
    // first shown.
    rebuild();
}

void SidebarPane::showEvent(QShowEvent* event) {
    showShortcut();
    QWidget::showEvent(event);
}

void SidebarPane::setHotKeyRegistration(std::function<HotKeyRegistration()> registration) {
    hotKeyRegistration_ = std::move(registration);
    showShortcut();
}

void SidebarPane::hotKeyChanged() {
    // While the pane is off screen the update waits for showEvent, which calls showShortcut()
    // anyway.
    if (isOnScreen(this)) showShortcut();
}

void SidebarPane::showShortcut() {
    // Sidebar::shortcutReminder decides between showing caps and showing a problem text. Each
    // widget below is hidden when its part is empty, so the row shows the keycaps, the text, both
    // or neither.
    ShortcutHint shortcut{{}, hotKeyRegistration_()};
    for (const QString& cap : hotKeyCaps_())
        shortcut.caps.push_back(cap.toStdString());
    const Sidebar::ShortcutReminder reminder = Sidebar::shortcutReminder(shortcut);
    keycaps_->setCaps(keycapList(reminder.caps));
    keycaps_->setHidden(reminder.caps.empty());
    shortcutProblem_->setText(QString::fromStdString(reminder.text));
    shortcutProblem_->setToolTip(plainToolTip(QString::fromStdString(reminder.help)));
    shortcutProblem_->setHidden(reminder.text.empty());
}

void SidebarPane::paintEvent(QPaintEvent*) {
    // The sidebar material, edged on the right by a hairline.
    QPainter painter(this);
    painter.fillRect(rect(), sidebarFill(palette()));
    painter.fillRect(QRectF(width() - 0.5, 0, 0.5, height()),
                     withOpacity(resolveColor(NamedColor::primary, palette()), 0.1));
}

void SidebarPane::rebuild() {
    PortStore& store = model_->store();
    auto sections = Sidebar::sections(model_->filteredGroups(), store.watchedPorts.get(),
                                      static_cast<int64_t>(store.stacks->size()),
                                      static_cast<int64_t>(model_->sites->size()));
    // Equal sections return here, so a notification with no visible effect repaints nothing.
    if (sections == sections_) return;
    // The same lines with other counts (a scan that moved rows between sections): only the counts
    // that changed are set, so only their lines repaint.
    const auto sameLines = [](const std::vector<Sidebar::Section>& a,
                              const std::vector<Sidebar::Section>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.title == y.title &&
                   std::equal(x.rows.begin(), x.rows.end(), y.rows.begin(), y.rows.end(),
                              [](const auto& r, const auto& s) { return r.item == s.item; });
        });
    };
    if (sameLines(sections, sections_)) {
        // at walks the rows in the order the full rebuild added them: one header per titled
        // section, then its rows. With [titled, 2 rows] then [untitled, 1 row], the counts land on
        // rows 1, 2 and 3. sameLines guarantees the titles and items match, so every index exists.
        int at = 0;
        for (const auto& section : sections) {
            if (!section.title.empty()) ++at;
            for (const auto& row : section.rows)
                if (QListWidgetItem* item = list_->item(at++);
                    item->data(kCountRole).toLongLong() != static_cast<qlonglong>(row.count))
                    item->setData(kCountRole, static_cast<qlonglong>(row.count));
        }
        sections_ = std::move(sections);
        return;
    }
    sections_ = std::move(sections);
    // Held across clear() and the refill, because clearing changes the current item and the
    // handler would otherwise write that change to the model.
    selecting_ = true;
    list_->clear();
    for (const auto& section : sections_) {
        if (!section.title.empty()) {
            auto* header = new QListWidgetItem(QString::fromStdString(section.title), list_);
            header->setData(kItemRole, -1);
            header->setFlags(Qt::NoItemFlags);
        }
        for (const auto& row : section.rows) {
            auto* item = new QListWidgetItem(QString::fromStdString(row.item.title()), list_);
            item->setData(kItemRole, indexOf(row.item));
            item->setData(kCountRole, static_cast<qlonglong>(row.count));
            item->setData(kSymbolRole,
                          QString::fromUtf8(row.item.icon().data(), qsizetype(row.item.icon().size())));
        }
    }
    selecting_ = false;
    // The new items carry no current row, so the model's selection is put back onto them.
    showSelection();
}

void SidebarPane::showSelection() {
    selecting_ = true;
    const auto& selection = model_->selection.get();
    // Cleared first, so a selection with no row here leaves no row current. The loop does not stop
    // at a match: if two rows carried the same item, the last would become current.
    list_->clearSelection();
    list_->setCurrentItem(nullptr);
    if (selection) {
        const int wanted = indexOf(*selection);
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->data(kItemRole).toInt() == wanted) list_->setCurrentItem(list_->item(i));
    }
    selecting_ = false;
}

} // namespace quaymark

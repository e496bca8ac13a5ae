#include "ui/menubar/port_list_view.h"

#include "async/task.h"
#include "store/port_store.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/menubar/empty_state_view.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_footer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// A thin separator in the primary colour's faint alpha, at 0.6 opacity.
class Divider : public QWidget {
  public:
    Divider() {
        setObjectName("divider");
        setFixedHeight(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), withOpacity(palette().color(QPalette::WindowText), 0.1 * 0.6));
    }
};

// A rounded box filled with a colour; the search bar and the error banner sit in one.
class RoundedBox : public QWidget {
  public:
    RoundedBox(double radius, std::function<QColor(const QPalette&)> fill)
        : radius_(radius), fill_(std::move(fill)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), radius_), fill_(palette()));
    }

  private:
    double radius_;
    std::function<QColor(const QPalette&)> fill_;
};

// A block of later panel sections: a divider and its padded container.
QWidget* dividedBlock(const char* name, QMargins padding) {
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider);
    auto* inside = new QVBoxLayout;
    inside->setContentsMargins(padding);
    inside->setSpacing(2);
    column->addLayout(inside);
    return block;
}

} // namespace

PortListView::PortListView(Executor& executor, std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), executor_(executor), store_(std::move(store)) {
    setObjectName("portListView");
    setFixedWidth(int(PortListState::kWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // 1: the search bar.
    auto* searchBox =
        new RoundedBox(9, [](const QPalette& p) { return withOpacity(p.color(QPalette::WindowText), 0.06); });
    searchBox->setObjectName("searchBar");
    searchBox->setFixedHeight(34);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(8);
    search_ = new QLineEdit;
    search_->setObjectName("searchField");
    search_->setFrame(false);
    search_->setFont(kitFont(13));
    search_->setStyleSheet("QLineEdit { background: transparent; }");
    searchRow->addWidget(search_);
    auto* searchPad = new QVBoxLayout;
    searchPad->setContentsMargins(10, 10, 10, 10);
    searchPad->addWidget(searchBox);
    layout->addLayout(searchPad);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.query = text.toStdString();
        rebuildList();
    });

    // 2: the filter chips come with their own block; 3: divider.
    layout->addWidget(new Divider);

    // 4: the list or the empty state.
    middle_ = new QVBoxLayout;
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    list_ = new GroupedPortList;
    middle_->addWidget(list_);
    layout->addLayout(middle_);

    // 5: stacks; 6: recent activity; 7: the error banner.
    stacks_ = dividedBlock("stacksBlock", {6, 0, 6, 6});
    layout->addWidget(stacks_);
    recent_ = dividedBlock("recentBlock", {6, 0, 6, 0});
    layout->addWidget(recent_);
    errorBanner_ = new QWidget;
    errorBanner_->setObjectName("errorBlock");
    auto* bannerPad = new QVBoxLayout(errorBanner_);
    bannerPad->setContentsMargins(10, 8, 10, 8);
    auto* banner = new RoundedBox(
        8, [](const QPalette& p) { return withOpacity(resolveColor(Color(NamedColor::orange), p), 0.12); });
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(10, 10, 10, 10);
    bannerRow->setSpacing(8);
    errorText_ = new QLabel;
    errorText_->setObjectName("errorText");
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setFont(kitFont(12));
    bannerRow->addWidget(errorText_, 1, Qt::AlignTop);
    bannerPad->addWidget(banner);
    layout->addWidget(errorBanner_);

    // 8: divider; 9: the footer.
    layout->addWidget(new Divider);
    footerRow_ = new QWidget;
    footerRow_->setObjectName("footer");
    footerRow_->setFixedHeight(38);
    layout->addWidget(footerRow_);

    for (const ObservedBase* observed :
         std::initializer_list<const ObservedBase*>{&store_->ports, &store_->showAll, &store_->health})
        subscriptions_.push_back(observed->observe([this] { rebuildList(); }));
    for (const ObservedBase* observed :
         std::initializer_list<const ObservedBase*>{&store_->stacks, &store_->events, &store_->error})
        subscriptions_.push_back(observed->observe([this] { updateBlocks(); }));
    subscriptions_.push_back(
        store_->isMenuOpen.observe([this] { menuOpenChanged(store_->isMenuOpen.get()); }));
    rebuildList();
    updateBlocks();
}

PortListView::~PortListView() {
    subscriptions_.clear();
}

void PortListView::setSelection(std::optional<std::string> rowId) {
    if (rowId == state_.selection) return;
    state_.selection = std::move(rowId);
    if (state_.selection) list_->scrollToRow(*state_.selection);
}

void PortListView::menuOpenChanged(bool open) {
    std::weak_ptr<PortStore> weak = store_;
    state_.menuOpenChanged(
        open,
        [this, weak] {
            QTimer::singleShot(0, this, [this] { search_->setFocus(Qt::PopupFocusReason); });
            if (auto store = weak.lock()) spawn(executor_, store->refresh());
        },
        [this] {
            if (footer_) footer_->stopRecordingHotKey();
        });
}

void PortListView::setFooter(PanelFooter* footer) {
    layout()->replaceWidget(footerRow_, footer);
    delete footerRow_;
    footerRow_ = footer;
    footer_ = footer;
}

void PortListView::rebuildList() {
    auto sections = portSections(filteredPorts(*store_, state_), *store_);
    if (empty_) {
        // Later: the link that asked for this rebuild is still in its click handler.
        middle_->removeWidget(empty_);
        empty_->hide();
        empty_->deleteLater();
        empty_ = nullptr;
    }
    list_->setVisible(!sections.empty());
    if (!sections.empty()) {
        list_->setSections(sections);
        return;
    }
    std::weak_ptr<PortStore> weak = store_;
    empty_ = new EmptyStateView(emptyState(state_.query, store_->showAll.get()), [weak] {
        if (auto store = weak.lock()) store->showAll = true;
    });
    middle_->addWidget(empty_);
}

void PortListView::updateBlocks() {
    stacks_->setVisible(!store_->stacks.get().empty());
    recent_->setVisible(!store_->events.get().empty());
    const auto& error = store_->error.get();
    errorBanner_->setVisible(error.has_value());
    errorText_->setText(error ? QString::fromStdString(*error) : QString());
}

} // namespace quaymark

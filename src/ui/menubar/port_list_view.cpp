#include "ui/menubar/port_list_view.h"

#include "async/task.h"
#include "store/port_store.h"
#include "ui/menubar/panel_footer.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// A thin separator at the primary colour's faint alpha, at 0.6 opacity.
class Divider : public QWidget {
  public:
    Divider() { setFixedHeight(1); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlphaF(0.1 * 0.6);
        painter.fillRect(rect(), c);
    }
};

QColor secondary(const QPalette& palette, double alpha) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(alpha);
    return c;
}

QFont pixelFont(int size, QFont::Weight weight) {
    QFont font;
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    w->setPalette(p);
}

} // namespace

PortListView::PortListView(Executor& executor, std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), executor_(executor), store_(std::move(store)) {
    setFixedWidth(int(PortListState::kWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // 1: the search bar.
    auto* searchBox = new QFrame;
    searchBox->setObjectName("searchBar");
    searchBox->setFixedHeight(34);
    searchBox->setStyleSheet("#searchBar { background: rgba(128,128,128,0.10); border-radius: 9px; }");
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(8);
    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search_->setStyleSheet("background: transparent;");
    searchRow->addWidget(search_);
    auto* searchPad = new QVBoxLayout;
    searchPad->setContentsMargins(10, 10, 10, 10);
    searchPad->addWidget(searchBox);
    layout->addLayout(searchPad);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.query = text.toStdString();
        rebuild();
    });

    // 3: divider; 4: the list or the empty state.
    layout->addWidget(new Divider);
    middle_ = new QVBoxLayout;
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    layout->addLayout(middle_);

    // 8: divider; 9: the footer.
    layout->addWidget(new Divider);
    footerRow_ = new QWidget;
    footerRow_->setObjectName("footer");
    footerRow_->setFixedHeight(38);
    layout->addWidget(footerRow_);

    subscriptions_.push_back(store_->ports.observe([this] { rebuild(); }));
    subscriptions_.push_back(store_->showAll.observe([this] { rebuild(); }));
    subscriptions_.push_back(
        store_->isMenuOpen.observe([this] { menuOpenChanged(store_->isMenuOpen.get()); }));
    rebuild();
}

PortListView::~PortListView() {
    subscriptions_.clear();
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

void PortListView::rebuild() {
    if (current_) {
        middle_->removeWidget(current_);
        current_->deleteLater();
    }
    current_ = store_->visiblePorts().empty() ? makeEmptyState() : makeList();
    middle_->addWidget(current_);
}

QWidget* PortListView::makeEmptyState() {
    auto* box = new QWidget;
    box->setObjectName("emptyState");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(8);
    const EmptyState empty = emptyState(state_.query, store_->showAll.get());

    auto* symbol = new QLabel;
    symbol->setObjectName("emptySymbol");
    symbol->setProperty("symbolName", QString::fromStdString(empty.symbol));
    symbol->setFont(pixelFont(26, QFont::Light));
    symbol->setAlignment(Qt::AlignCenter);
    setTextColour(symbol, secondary(palette(), 0.3));
    column->addWidget(symbol);

    auto* message = new QLabel(QString::fromStdString(empty.message));
    message->setObjectName("emptyMessage");
    message->setTextFormat(Qt::PlainText);
    message->setFont(pixelFont(13, QFont::Medium));
    message->setAlignment(Qt::AlignCenter);
    setTextColour(message, secondary(palette(), 0.55));
    column->addWidget(message);

    if (empty.showsSystemProcessesLink) {
        auto* link = new QPushButton(QStringLiteral("Show system processes"));
        link->setObjectName("showSystemProcesses");
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(pixelFont(11, QFont::Normal));
        setTextColour(link, palette().color(QPalette::Link));
        link->setStyleSheet("QPushButton { border: none; background: transparent; }");
        std::weak_ptr<PortStore> weak = store_;
        connect(link, &QPushButton::clicked, this, [weak] {
            if (auto store = weak.lock()) store->showAll = true;
        });
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
    return box;
}

QWidget* PortListView::makeList() {
    // Until the grouped rows land: one line per visible port at the row height.
    auto ports = store_->visiblePorts();
    auto* box = new QWidget;
    box->setObjectName("portList");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(6, 0, 6, 6);
    column->setSpacing(0);
    for (const auto& port : ports) {
        auto* row =
            new QLabel(QString::fromStdString(port.displayName() + "  :" + std::to_string(port.port)));
        row->setTextFormat(Qt::PlainText);
        row->setFixedHeight(int(PortListState::kRowHeight));
        column->addWidget(row);
    }
    box->setFixedHeight(int(listHeight({ports.size()})));
    return box;
}

} // namespace quaymark

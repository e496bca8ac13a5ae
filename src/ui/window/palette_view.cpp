/*
 * Provides a plain-widget command palette: a frameless search line over a QListWidget of matched
 * commands, or a centred label when nothing matches. PaletteModel holds the query, the matches,
 * the highlight and the armed command. Each event (typing, a click, the arrow or return keys, or a
 * store change) goes to the model first, and then `redraw` rebuilds the list from its matches. The
 * commands' effects on MainViewModel are queued on the application through a weak pointer, so they
 * run after the current event. `installCommandPalette` registers a factory that makes a new view
 * on each opening.
 */
#include "ui/window/palette_view.h"

#include "store/port_store.h"
#include "ui/window/main_view_model.h"
#include "ui/window/main_window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace quaymark {

namespace {

PaletteModel::Actions actionsFor(const std::shared_ptr<MainViewModel>& model) {
    // Closing or leaving the page deletes this view, so the window's part of a command waits for the
    // key or click that asked for it to finish; queued in order, the close still comes first.
    std::weak_ptr<MainViewModel> weak = model;
    const auto later = [weak](std::function<void(MainViewModel&)> step) {
        QMetaObject::invokeMethod(
            qApp,
            [weak, step] {
                // If the model is already destroyed when the queued call runs, the step is
                // skipped.
                if (auto model = weak.lock()) step(*model);
            },
            Qt::QueuedConnection);
    };
    return {[later](SidebarItem item) { later([item](MainViewModel& m) { m.navigate(item); }); },
            [later](const ListeningPort& port) { later([port](MainViewModel& m) { m.showPort(port); }); },
            [later] { later([](MainViewModel& m) { m.closePalette(); }); }};
}

} // namespace

PaletteView::PaletteView(std::shared_ptr<MainViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      palette_(model_->store().shared_from_this(), model_->paletteRows(), actionsFor(model_)) {
    setFixedWidth(580);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setFixedHeight(52);
    field_->setTextMargins(16, 0, 16, 0);
    field_->setPlaceholderText(PaletteModel::kPlaceholder);
    field_->installEventFilter(this);
    column->addWidget(field_);
    list_ = new QListWidget(this);
    list_->setMaximumHeight(360);
    list_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(list_);
    none_ = new QLabel(PaletteModel::kNoMatches, this);
    none_->setTextFormat(Qt::PlainText);
    none_->setAlignment(Qt::AlignCenter);
    none_->setContentsMargins(0, 28, 0, 28);
    none_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(none_);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        palette_.setQuery(text.toStdString());
        redraw();
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A copy of the matches as they were shown is passed, so the model works on the rows the
        // user saw even if `matched_` is reassigned during the call.
        const auto items = matched_;
        palette_.click(list_->row(item), items);
        redraw();
    });
    // A change to the store's stacks or to its showAll flag rebuilds the rows through `redraw`.
    subscriptions_.push_back(model_->store().stacks.observe([this] { redraw(); }));
    subscriptions_.push_back(model_->store().showAll.observe([this] { redraw(); }));
    redraw();
}

void PaletteView::redraw() {
    matched_ = palette_.matches();
    // The rows are rebuilt from scratch each time, so row i always stands for `matched_[i]`; the
    // click handler and the key handling rely on this.
    list_->clear();
    for (const auto& item : matched_) {
        const bool armed = palette_.armed() == item.id;
        const std::string title = armed ? PaletteModel::armedTitle(item) : item.title;
        // For example, the title "Open" with the subtitle "Ports" shows as "Open    Ports", with
        // four spaces between them.
        list_->addItem(QString::fromStdString(title + "    " + item.subtitle));
    }
    list_->setVisible(!matched_.empty());
    none_->setVisible(matched_.empty());
    // A highlight of -1, or one past the end of the list, leaves no current row, as `clear()` left
    // it.
    if (palette_.highlighted() >= 0 && palette_.highlighted() < list_->count()) {
        list_->setCurrentRow(palette_.highlighted());
        list_->scrollToItem(list_->currentItem());
    }
}

bool PaletteView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto items = matched_;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int step = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down ? 1 : -1;
            // When the model refuses the move, returning false lets the line edit handle the key
            // itself.
            if (!palette_.move(step, static_cast<int>(items.size()))) return false;
            redraw();
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            palette_.activate(items);
            redraw();
            return true;
        case Qt::Key_Escape:
            // Escape posts the close through a fresh set of actions, on the same queue as the
            // other commands.
            actionsFor(model_).close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Focus goes to the search field each time the view is shown, so typing goes straight into the
    // query.
    field_->setFocus();
}

void installCommandPalette() {
    MainWindow::setPaletteFactory(
        [](std::shared_ptr<MainViewModel> model) -> QWidget* { return new PaletteView(std::move(model)); });
}

} // namespace quaymark

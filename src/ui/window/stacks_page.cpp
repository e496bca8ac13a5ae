/*
 * Builds the Stacks page and its stack widgets from the store's stacks and the running commands
 * derived from its ports. StacksPage switches a stacked layout between an empty mode with a
 * new-from-folder button and a scrolling grid of StackCard widgets. Each change to stacks or ports
 * runs refresh, which reuses cards by stack id, redisplays them, schedules the cards of vanished
 * stacks for deletion and lays the grid out again; resizes re-run the layout. StackCard shows one
 * stack with its ring, running line, start button, command rows and two-press delete, while
 * StackQuickRow is a compact row whose start button keeps the stack it was built with.
 */
#include "ui/window/stacks_page.h"

#include "discovery/user_folders.h"
#include "store/port_store.h"
#include "store/stack_rules.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/window/empty_page.h"
#include "ui/window/new_stack_sheet.h"
#include "ui/window/page_factory.h"
#include "ui/window/page_header.h"
#include "ui/window/stacks_model.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>

#include <algorithm>

namespace quaymark {

// The running share of a stack: a faint full circle under a green arc from twelve o'clock.
class StackRing : public QWidget {
  public:
    // The paint code insets its box by 2 px so that the 4 px pen, centred on the box edge, reaches
    // exactly to the widget's edge.
    explicit StackRing(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }
    // No clamping here: 1 draws a full turn, and values of 0 or below draw only the faint circle.
    void setFraction(double fraction) {
        fraction_ = fraction;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(
            QPen(withOpacity(palette().color(QPalette::WindowText), 0.08), 4, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(box);
        if (fraction_ > 0) {
            painter.setPen(QPen(resolveColor(NamedColor::green, palette()), 4, Qt::SolidLine, Qt::RoundCap));
            // Qt angles are in sixteenths of a degree; 90*16 starts at twelve o'clock and a
            // negative span runs clockwise, so fraction 0.25 gives -1440, a quarter turn ending at
            // three o'clock.
            painter.drawArc(box, 90 * 16, -static_cast<int>(fraction_ * 360 * 16));
        }
    }

  private:
    double fraction_ = 0;
};

namespace {

// Plain text keeps stack names, command arguments and folder paths from being read as rich text.
QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

StackCard::StackCard(std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), confirmDelete_(store_->executor()) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    ring_ = new StackRing(this);
    header->addWidget(ring_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = plainLabel(this);
    QFont nameFont = name_->font();
    nameFont.setPointSizeF(15);
    nameFont.setWeight(QFont::DemiBold);
    name_->setFont(nameFont);
    line_ = plainLabel(this);
    line_->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(name_);
    texts->addWidget(line_);
    header->addLayout(texts);
    header->addStretch(1);
    start_ = new QPushButton(this);
    // The lambda reads stack_ at click time, so it starts whichever stack display() set last.
    connect(start_, &QPushButton::clicked, this, [this] { store_->start(store_->startStack(stack_)); });
    header->addWidget(start_);
    column->addLayout(header);

    commands_ = new QWidget(this);
    commandRows_ = new QVBoxLayout(commands_);
    commandRows_->setContentsMargins(10, 10, 10, 10);
    commandRows_->setSpacing(6);
    column->addWidget(commands_);

    auto* footer = new QHBoxLayout;
    folder_ = plainLabel(this);
    folder_->setForegroundRole(QPalette::PlaceholderText);
    footer->addWidget(folder_);
    footer->addStretch(1);
    delete_ = new QPushButton(this);
    delete_->setFlat(true);
    QPalette red = delete_->palette();
    red.setColor(QPalette::ButtonText, resolveColor(NamedColor::red, red));
    delete_->setPalette(red);
    connect(delete_, &QPushButton::clicked, this, [this] { deleteTapped(); });
    footer->addWidget(delete_);
    column->addLayout(footer);

    // The button text follows the armed state through this callback; the line after it sets the
    // first text, as the callback only runs on a change.
    confirmDelete_.setOnChange([this] {
        delete_->setText(confirmDelete_.armed() ? StacksModel::kConfirmDelete : StacksModel::kDelete);
    });
    delete_->setText(StacksModel::kDelete);
}

void StackCard::display(const Stack& stack, const std::unordered_set<Stack::Command>& running) {
    stack_ = stack;
    // StacksModel::card derives the ring share, running line, start label and state, command rows
    // and optional folder line from the stack, the running set and the home folder path.
    const auto card = StacksModel::card(stack, running, homeFolder().string());
    ring_->setFraction(card.ring);
    name_->setText(QString::fromStdString(stack.name));
    line_->setText(QString::fromStdString(card.runningLine));
    start_->setText(QString::fromStdString(card.startLabel));
    start_->setEnabled(card.startEnabled);
    // Command rows are rebuilt on every display: taking item 0 until none is left empties the
    // layout, and each item's widget, nested layout and item are deleted.
    while (QLayoutItem* item = commandRows_->takeAt(0)) {
        delete item->widget();
        delete item->layout();
        delete item;
    }
    for (const auto& row : card.rows) {
        auto* args = plainLabel(commands_);
        // A filled dot marks a running command and a hollow one an idle command; the tooltip
        // carries the command's working folder.
        args->setText(QString::fromStdString((row.running ? "● " : "○ ") + row.args));
        args->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        args->setForegroundRole(row.running ? QPalette::WindowText : QPalette::PlaceholderText);
        args->setToolTip(QString::fromStdString(row.cwd));
        commandRows_->addWidget(args);
    }
    // With no folder line the label is hidden and its text set empty.
    folder_->setVisible(card.folderLine.has_value());
    folder_->setText(QString::fromStdString(card.folderLine.value_or("")));
}

QString StackCard::runningLine() const {
    return line_->text();
}

void StackCard::deleteTapped() {
    // The first press only arms; the stack is deleted only on a press while armed, using the id
    // from the last display.
    if (confirmDelete_.press()) store_->deleteStack(stack_.id);
}

StackQuickRow::StackQuickRow(std::shared_ptr<PortStore> store, Stack stack, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = plainLabel(this);
    name->setText(QString::fromStdString(stack.name));
    QFont bold = name->font();
    bold.setWeight(QFont::DemiBold);
    name->setFont(bold);
    count_ = plainLabel(this);
    count_->setText(QString::fromStdString(StacksModel::commandCount(stack.commands.size())));
    count_->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(name);
    texts->addWidget(count_);
    row->addLayout(texts);
    row->addStretch(1);
    // Store and stack are captured by value, so the row starts the stack as it was when the row
    // was built.
    start_ = new IconButton(
        QString::fromStdString(StacksModel::startHelp(stack)), StacksModel::kStartSymbol, NamedColor::accent,
        [store, stack] { store->start(store->startStack(stack)); }, this);
    row->addWidget(start_);
}

QString StackQuickRow::countLine() const {
    return count_->text();
}

StacksPage::StacksPage(std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)) {
    // Index 0 is the empty mode and index 1 the scrolling grid; refresh relies on this order.
    modes_ = new QStackedLayout(this);

    auto* empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(14);
    auto* emptyPage =
        new EmptyPage(StacksModel::kEmptySymbol, StacksModel::kEmptyTitle, StacksModel::kEmptyMessage, empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyPage);
    auto* emptyButton = new QPushButton(StacksModel::kNewFromFolder, empty);
    emptyButton->setDefault(true);
    connect(emptyButton, &QPushButton::clicked, this, [this] { newFromFolder(); });
    emptyColumn->addWidget(emptyButton, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    modes_->addWidget(empty);

    auto* scroll = new QScrollArea(this);
    // A resizable scroll widget keeps the content as wide as the viewport, which the column count
    // depends on.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(20);
    auto* headerButton = new QPushButton(StacksModel::kNewFromFolder, content);
    connect(headerButton, &QPushButton::clicked, this, [this] { newFromFolder(); });
    column->addWidget(new PageHeader(StacksModel::kTitle, StacksModel::kSubtitle, headerButton, content));
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(14);
    grid_->setVerticalSpacing(14);
    column->addLayout(grid_);
    column->addStretch(1);
    scroll->setWidget(content);
    modes_->addWidget(scroll);

    // Both observations feed refresh and live as long as the page; the direct call fills the page
    // before any change arrives.
    subscriptions_.push_back(store_->stacks.observe([this] { refresh(); }));
    subscriptions_.push_back(store_->ports.observe([this] { refresh(); }));
    refresh();
}

std::vector<StackCard*> StacksPage::cards() const {
    return order_;
}

void StacksPage::refresh() {
    const auto& stacks = store_->stacks.get();
    // An empty stack list shows the empty mode.
    modes_->setCurrentIndex(stacks.empty() ? 0 : 1);
    const auto running = StackRules::runningCommands(store_->ports.get());
    // Cards are kept by stack id, so an armed delete survives the scans.
    std::map<UUID, StackCard*> kept;
    order_.clear();
    for (const auto& stack : stacks) {
        // A found card is removed from cards_, so after the loop cards_ holds only cards of stacks
        // that went away; with cards for A, B, C and stacks now A, C, only B is left.
        auto found = cards_.find(stack.id);
        StackCard* card = found != cards_.end() ? found->second : nullptr;
        if (card)
            cards_.erase(found);
        else
            card = new StackCard(store_, this);
        card->display(stack, running);
        kept[stack.id] = card;
        order_.push_back(card);
    }
    for (auto& [id, gone] : cards_)
        gone->deleteLater();
    cards_ = std::move(kept);
    // Zeroing columns_ forces layOut past its early return, as the card order may have changed
    // with an unchanged count.
    columns_ = 0;
    layOut();
}

void StacksPage::layOut() {
    // Adaptive columns of at least 320 points.
    const int width = std::max(0, this->width() - 56);
    // 56 is the two 28-point margins; each column takes 320 plus 14 spacing, with one spacing
    // fewer in total, so a width of 800 gives 744, then 758 / 334 = 2 columns, and at least 1
    // always.
    const int columns = std::max(1, (width + 14) / (320 + 14));
    // Nothing to redo when the column count and the number of placed cards both match.
    if (columns == columns_ && grid_->count() == static_cast<int>(order_.size())) return;
    columns_ = columns;
    while (QLayoutItem* item = grid_->takeAt(0))
        delete item; // the card stays; only its place in the grid goes
    for (std::size_t i = 0; i < order_.size(); ++i) {
        // A card already inside a CardFrame reuses that frame; otherwise card(…, 16, 16) is called
        // on it and the widget it returns is placed.
        auto* framed = order_[i]->parentWidget() && qobject_cast<CardFrame*>(order_[i]->parentWidget())
                           ? order_[i]->parentWidget()
                           : card(order_[i], 16, 16);
        framed->setMaximumWidth(520);
        // Cards fill row by row: index 5 with 2 columns goes to row 2, column 1.
        grid_->addWidget(framed, static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
}

void StacksPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void StacksPage::newFromFolder() {
    const auto folder = NewStackSheet::chooseFolder(this);
    // Cancelling the folder choice does nothing.
    if (!folder) return;
    auto* sheet = new NewStackSheet(store_, *folder, this);
    // The sheet deletes itself once closed.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void installStacksPage() {
    PageFactories::set(PageKind::stacks, [](std::shared_ptr<MainViewModel> model) -> QWidget* {
        // Each page built for PageKind::stacks shares the model's store through shared_from_this.
        return new StacksPage(model->store().shared_from_this());
    });
}

} // namespace quaymark

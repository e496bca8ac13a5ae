/*
 * Shows saved stacks as animated cards in an adaptive grid, or an empty page with a New from
 * Folder button when there are none. StacksPage observes the store's stacks and ports, and each
 * change asks WhenShown for a refresh. refresh keeps one StackCard per stack id, fills each card
 * from the running commands, and springs cards that moved from where they were drawn to their new
 * cells. StackCard draws a StackRing for its running share and rebuilds its command rows only when
 * they change. New stacks come from the folder chooser followed by a NewStackSheet.
 */
#include "ui/window/stacks/stacks_page.h"

#include "discovery/unicode_text.h"
#include "os/user_folders.h"
#include "store/port_store.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/kit/widgets/bare_layout.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/prominent_button.h"
#include "ui/kit/widgets/reaching_item.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/kit/widgets/rounded_fill.h"
#include "ui/kit/widgets/shadow_layer.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/adaptive_grid.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/hover_lift.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/symbol_badge.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/parts/window_parts.h"
#include "ui/window/stacks/new_stack_sheet.h"
#include "ui/window/stacks/stacks_model.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <unordered_map>

namespace quaymark {

namespace {

constexpr Spring kRingSpring{0.6, 0.8};
constexpr Spring kDeleteSpring{0.5, 1.0};

} // namespace

// The running share of a stack: a faint full circle under a green arc that grows clockwise from
// twelve o'clock, with the stack symbol in the middle.
class StackRing : public QWidget {
  public:
    // The spring animation belongs to the ring. Each animated value becomes shown_ and triggers a
    // repaint.
    explicit StackRing(QWidget* parent) : QWidget(parent), spring_(new QVariantAnimation(this)) {
        setFixedSize(40, 40);
        useSpring<kRingSpring>(spring_);
        connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            shown_ = value.toDouble();
            update();
        });
    }
    void setFraction(double fraction) {
        // The same target is skipped only after the first call, so the first call always paints,
        // even when its value is 0.
        if (fraction == target_ && set_) return;
        target_ = fraction;
        if (!set_) { // the first value shows at once; later changes spring to the new share
            set_ = true;
            shown_ = fraction;
            update();
            return;
        }
        // The spring restarts from shown_, so a change made while the arc is still moving
        // continues from where the arc is drawn instead of jumping.
        spring_->stop();
        spring_->setStartValue(shown_);
        spring_->setEndValue(fraction);
        startOrFinish(spring_);
    }
    double fraction() const { return target_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Insetting by 2, which is half the 4-pixel pen, keeps the whole stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        const QColor primary = resolveColor(NamedColor::primary, palette());
        painter.setPen(QPen(withOpacity(primary, 0.08), 4, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(box);
        if (shown_ > 0) {
            const QColor green = resolveColor(NamedColor::green, palette());
            QConicalGradient gradient(box.center(), 90);
            gradient.setColorAt(0, green.lighter(125));
            gradient.setColorAt(1, green);
            painter.setPen(QPen(QBrush(gradient), 4, Qt::SolidLine, Qt::RoundCap));
            // drawArc measures angles in sixteenths of a degree. A start of 90 * 16 is twelve
            // o'clock, and a negative span runs clockwise. shown_ is capped at 1 so the arc never
            // passes a full circle. For example, 0.5 gives a span of -2880, which is half a
            // circle.
            painter.drawArc(box, 90 * 16, -static_cast<int>(std::min(shown_, 1.0) * 360 * 16));
        }
        drawSymbol(painter, StacksModel::kStackSymbol, QRectF(rect()), 13,
                   resolveColor(NamedColor::purple, palette()));
    }

  private:
    QVariantAnimation* spring_;
    double target_ = 0;
    double shown_ = 0;
    bool set_ = false;
};

namespace {

// A 6-point running mark.
class StackRunningDot : public QWidget {
  public:
    StackRunningDot(bool running, QWidget* parent) : QWidget(parent), running_(running) {
        setFixedSize(6, 6);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Running commands get a solid green dot, and the others get a faint dot in the primary
        // colour.
        painter.setBrush(running_ ? resolveColor(NamedColor::green, palette())
                                  : withOpacity(resolveColor(NamedColor::primary, palette()), 0.2));
        painter.drawEllipse(QRectF(rect()));
    }

  private:
    bool running_;
};

} // namespace

StackCard::StackCard(std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), confirmDelete_(store_->executor(), timing::kDeleteArmed) {
    auto* content = new QWidget;
    auto* column = bareLayout<QVBoxLayout>(content, 14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    ring_ = new StackRing(content);
    header->addWidget(ring_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    name_ = styleLabel(new ElidedLabel(content), kitFont(15, QFont::DemiBold));
    auto* runningLine = new QHBoxLayout;
    runningLine->setSpacing(0);
    // The rolling number shows the running count on its own, and line_ holds the rest of the
    // running line.
    runningCount_ = new RollingNumber(kitFont(11.5), Color(NamedColor::secondary), content, kListSpring);
    line_ = textLabel(QString(), kitFont(11.5), NamedColor::secondary, content);
    runningLine->addWidget(runningCount_);
    runningLine->addWidget(line_, 1);
    texts->addWidget(name_);
    texts->addLayout(runningLine);
    header->addLayout(texts, 1);
    start_ = new ProminentButton(QString(), StacksModel::kStartSymbol, 13, content);
    // The button starts whatever stack_ holds at click time, which is the stack last passed to
    // display.
    connect(start_, &QPushButton::clicked, this, [this] { store_->start(store_->startStack(stack_)); });
    header->addWidget(start_);
    column->addLayout(header);

    commands_ = new RoundedFill(9, faintFill(0.04), content);
    commandRows_ = new QVBoxLayout(commands_);
    commandRows_->setContentsMargins(10, 10, 10, 10);
    commandRows_->setSpacing(6);
    column->addWidget(commands_);

    auto* footer = new QHBoxLayout;
    folderRow_ = new QWidget(content);
    auto* folderLine = bareLayout<QHBoxLayout>(folderRow_, 4);
    folderLine->addWidget(new SymbolView(StacksModel::kFolderSymbol, 11, NamedColor::secondary, folderRow_));
    folder_ = new ElidedLabel(Qt::ElideMiddle, folderRow_);
    folder_->setFont(kitFont(11));
    setTextColor(folder_, NamedColor::secondary);
    folderLine->addWidget(folder_, 1);
    footer->addWidget(folderRow_, 1);
    footer->addStretch(0);
    delete_ = new LinkButton(QString(), NamedColor::red, content);
    delete_->setFont(kitFont(11.5));
    connect(delete_, &QPushButton::clicked, this, [this] { deleteTapped(); });
    footer->addWidget(delete_);
    column->addLayout(footer);

    auto* frame = card(content, 16, 16);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    HoverLift::apply(this);

    // The label follows the armed state. updateGeometry is called because the two labels differ in
    // width.
    confirmDelete_.onChange = [this] {
        delete_->setText(confirmDelete_.armed() ? StacksModel::kConfirmDelete : StacksModel::kDelete);
        delete_->updateGeometry();
    };
    delete_->setText(StacksModel::kDelete);
}

void StackCard::display(const Stack& stack, const std::unordered_set<Stack::Command>& running) {
    // stack_ is kept for the start and delete buttons.
    stack_ = stack;
    const auto card = StacksModel::card(stack, running, homeFolder().string());
    ring_->setFraction(card.ring);
    name_->setText(QString::fromStdString(displayText(stack.name)));
    const std::string count = std::to_string(card.running);
    runningCount_->setValue(card.running);
    // The running line loses its leading count, so "2 of 3 running" becomes " of 3 running".
    // runningLine() joins the two pieces back together.
    line_->setText(QString::fromStdString(card.runningLine.substr(count.size())));
    start_->setText(QString::fromStdString(card.startLabel));
    start_->setEnabled(card.startEnabled);
    // updateGeometry is called because "Running" and "Start" differ in width.
    start_->updateGeometry();
    const auto same = [](const StacksModel::CommandRow& a, const StacksModel::CommandRow& b) {
        return a.args == b.args && a.cwd == b.cwd && a.running == b.running;
    };
    // When the rows are unchanged and the layout still holds one item per row, only the footer is
    // updated and the command rows are left in place.
    if (std::ranges::equal(card.rows, shownRows_, same) &&
        commandRows_->count() == static_cast<int>(card.rows.size())) {
        folderRow_->setVisible(card.folderLine.has_value());
        folder_->setText(QString::fromStdString(card.folderLine.value_or("")));
        return;
    }
    shownRows_ = card.rows;
    // Otherwise all rows are recreated from the new card values.
    clearLayout(commandRows_);
    for (const auto& row : card.rows) {
        auto* line = new QWidget(commands_);
        auto* items = bareLayout<QHBoxLayout>(line, 8);
        items->addWidget(new StackRunningDot(row.running, line));
        auto* args = new ElidedLabel(Qt::ElideMiddle, line);
        args->setFont(kitFont(11.5, QFont::Normal, FontDesign::monospaced));
        // Running commands are drawn in the primary colour and the others in the secondary colour.
        setTextColor(args, row.running ? NamedColor::primary : NamedColor::secondary);
        args->setText(QString::fromStdString(row.args));
        items->addWidget(args, 1);
        line->setToolTip(plainToolTip(QString::fromStdString(row.cwd)));
        commandRows_->addWidget(line);
    }
    folderRow_->setVisible(card.folderLine.has_value());
    folder_->setText(QString::fromStdString(card.folderLine.value_or("")));
}

QString StackCard::runningLine() const {
    return runningCount_->text() + line_->text();
}

void StackCard::deleteTapped() {
    // The stack is deleted only when press reports true. Otherwise the press only changes the
    // armed state, which onChange shows.
    if (confirmDelete_.press()) store_->deleteStack(stack_.id);
}

StackQuickRow::StackQuickRow(std::shared_ptr<PortStore> store, Stack stack, QWidget* parent)
    : QWidget(parent), stack_(stack) {
    auto* content = new QWidget;
    auto* row = bareLayout<QHBoxLayout>(content, 10);
    row->addWidget(new SymbolBadge(StacksModel::kStackSymbol, 11, NamedColor::purple, 28, 7, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = new ElidedLabel(content);
    name->setFont(kitFont(12.5, QFont::DemiBold));
    name->setText(QString::fromStdString(displayText(stack.name)));
    count_ = textLabel(QString::fromStdString(StacksModel::commandCount(stack.commands.size())), kitFont(11),
                       NamedColor::secondary, content);
    texts->addWidget(name);
    texts->addWidget(count_);
    row->addLayout(texts, 1);
    start_ = new IconButton(
        QString::fromStdString(StacksModel::startHelp(stack)), StacksModel::kStartSymbol, NamedColor::accent,
        [store, stack] { store->start(store->startStack(stack)); }, content);
    row->addWidget(start_);

    auto* frame = card(content, 10, 12);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    HoverLift::apply(this);
}

QString StackQuickRow::countLine() const {
    return count_->text();
}

StacksPage::StacksPage(std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), reflow_(new ListMotion(this)) {
    // Cards that reflow after a delete move on the same spring as the fading picture.
    useSpring<kDeleteSpring>(reflow_->animation());
    // The grid keeps the height it had while its cards move, so nothing below jumps meanwhile.
    connect(reflow_->animation(), &QVariantAnimation::finished, this, [this] { grid_->setMinimumHeight(0); });
    // A deleted stack's card fades out where it was, on the delete's spring.
    cards_.onRemove = [this](StackCard* card) {
        // No fade is shown when the page or the card is hidden or motion is reduced.
        if (!isVisible() || reduceMotion() || !card->isVisible()) return;
        // The card is drawn into a picture at its old place in the grid. lower puts the picture
        // beneath the remaining cards as they move over it.
        auto* picture = new FadingPicture(*card, card->geometry(), grid_);
        useSpring<kDeleteSpring>(picture->animation());
        picture->lower();
        picture->fade();
    };
    // Index 0 holds the empty page and index 1 holds the scrolling grid. refresh switches between
    // them by index.
    modes_ = new QStackedLayout(this);

    auto* empty = new QWidget(this);
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(14);
    emptyPage_ =
        new EmptyPage(StacksModel::kEmptySymbol, StacksModel::kEmptyTitle, StacksModel::kEmptyMessage, empty);
    emptyPage_->setMaximumHeight(260);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyPage_);
    auto* emptyButton =
        new ProminentButton(StacksModel::kNewFromFolder, StacksModel::kNewFromFolderSymbol, 15, empty);
    connect(emptyButton, &QPushButton::clicked, this, [this] { newFromFolder(); });
    emptyColumn->addWidget(emptyButton, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    modes_->addWidget(empty);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the keys go to its controls, which show them
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    ShadowLayer::install(content);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(28, 28, 28, 28);
    column_->setSpacing(20);
    auto* headerButton = new QPushButton(StacksModel::kNewFromFolder, content);
    headerButton->setIcon(symbolIcon(StacksModel::kNewFromFolderSymbol, 13, NamedColor::primary, 16));
    connect(headerButton, &QPushButton::clicked, this, [this] { newFromFolder(); });
    column_->addWidget(new PageHeader(StacksModel::kTitle, StacksModel::kSubtitle, headerButton, content));
    grid_ = new AdaptiveGrid(320, 520, 14, 14, content);
    addReaching(column_, grid_);
    column_->addStretch(1);
    scroll->setWidget(content);
    modes_->addWidget(scroll);

    // A page in a closed window does no work; it catches up as the window opens again.
    updates_ = new WhenShown(this, [this] { refresh(); });
    subscriptions_.push_back(store_->stacks.observe([this] { updates_->request(); }));
    subscriptions_.push_back(store_->ports.observe([this] { updates_->request(); }));
    // The first refresh is requested at once, so the page is filled the first time it is shown.
    updates_->request();
}

std::vector<StackCard*> StacksPage::cards() const {
    return cards_.views();
}

void StacksPage::refresh() {
    const auto& stacks = store_->stacks.get();
    // Going from the grid to no stacks while visible plays the empty page's entrance on the delete
    // spring. In every other case the page just switches.
    if (stacks.empty() && modes_->currentIndex() == 1 && isVisible() && !reduceMotion()) {
        modes_->setCurrentIndex(0);
        useSpring<kDeleteSpring>(emptyPage_->entrance());
        emptyPage_->enter();
    }
    modes_->setCurrentIndex(stacks.empty() ? 0 : 1);
    // The running set is read once and shared by every card in this refresh.
    const auto running = store_->runningCommands();
    // Cards are kept by stack id, so an armed delete survives the scans. A card is a cell of its
    // own, so its entrance and its lift share one effect.
    std::vector<std::string> ids;
    // Cards follow the store's stack order and are matched to stacks by uuid string.
    for (const auto& stack : stacks)
        ids.push_back(stack.id.uuidString());
    const bool moving = isVisible() && !reduceMotion();
    std::unordered_map<const QWidget*, QPointF> drawn;
    // Each card's drawn position includes any offset still in flight, so an interrupted reflow
    // starts again from where the card actually appears.
    if (moving)
        for (StackCard* card : cards_.views())
            drawn.emplace(card, QPointF(card->pos()) + ListMotion::drawnOffset(card));
    const RowChanges& changes = cards_.update(
        ids,
        [&](size_t index) {
            auto* card = new StackCard(store_, grid_);
            AppearIn::apply(card, static_cast<int>(index));
            return card;
        },
        [&](StackCard* card, size_t index) { card->display(stacks[index], running); });
    if (changes.empty()) return;
    // The grid's height before the change is recorded so it can be held while cards move.
    const int heightBefore = grid_->height();
    const std::vector<StackCard*> cards = cards_.views();
    grid_->setCells({cards.begin(), cards.end()});
    if (!moving) return;
    std::vector<ListMotion::Move> moves;
    // Only cards that were already drawn and now sit somewhere else get a move, and new cards rely
    // on their entrance instead. The offset is old minus new, so a card drawn at (0, 200) that now
    // sits at (0, 0) starts 200 pixels below its cell.
    for (StackCard* card : cards)
        if (const auto was = drawn.find(card); was != drawn.end() && was->second != QPointF(card->pos()))
            moves.push_back({card, was->second - QPointF(card->pos())});
    if (moves.empty()) return;
    reflow_->start(std::move(moves));
    // The minimum height is kept until the reflow's finished signal resets it to 0.
    if (reflow_->isMoving()) grid_->setMinimumHeight(std::max(grid_->minimumHeight(), heightBefore));
}

void StacksPage::newFromFolder() {
    // Both dialogs are children of the page. The sheet deletes itself on close, and open returns
    // without waiting.
    NewStackSheet::chooseFolder(this, [this](const std::filesystem::path& folder) {
        auto* sheet = new NewStackSheet(store_, folder, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
}

void addStacksPage(WindowParts& parts) {
    parts.setPage(PageKind::stacks, [](std::shared_ptr<MainViewModel> model) -> QWidget* {
        // The page takes a shared pointer to the model's store.
        return new StacksPage(model->store().shared_from_this());
    });
}

} // namespace quaymark

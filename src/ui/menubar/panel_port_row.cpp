/*
 * Builds and keeps up to date one port row of the menu-bar panel: an icon tile, a title with
 * badges, a subtitle, port tags, an optional health dot and a group of action buttons that is only
 * built when first needed. setEntry takes the row's entry, model and text, returns early when
 * nothing changed, and otherwise rebuilds only the pieces whose inputs differ. placePieces then
 * positions every piece by hand from the result of layOutRow, and resizeEvent runs it again. One
 * animation drives activeLevel_, which both the background tint in paintEvent and the opacity of
 * the action group's MotionEffect read, so the two move together.
 */
#include "ui/menubar/panel_port_row.h"

#include "store/port_store.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/armed_capsule.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/pointer_hover.h"
#include "ui/kit/widgets/port_menu.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/menubar/panel_blocks.h"
#include "ui/menubar/panel_commands_model.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace quaymark {

namespace {

constexpr double kTileSize = 30;
constexpr double kDotSize = 9;
// How far the health dot reaches past the tile's lower-right corner; see placeDot for the worked
// position.
constexpr double kDotShift = 3;
// The frame handed to layOutRow; its padding also sets the tile's left edge and the row's size
// hint.
constexpr RowFrame kFrame{8, 10, kTileSize, 4};
constexpr int kTagSpacing = 4;
constexpr int kBadgeSpacing = 5;
// Shared by the active-look animation and the fading picture of a leaving action group, so both
// end together.
constexpr int kActiveEaseMs = 120;

// A badge beside the title: a symbol, or a logo tinted in its colour.
class BadgeIcon : public QWidget {
  public:
    explicit BadgeIcon(RowBadge badge) : badge_(std::move(badge)) {
        // Fixed at 11 by 11, so placePieces can add its width to the title line before any layout
        // has run.
        setFixedSize(11, 11);
        // The agent's name and the public address come from outside.
        setToolTip(plainToolTip(QString::fromStdString(badge_.help)));
        setAccessibleName(QString::fromStdString(badge_.accessibilityLabel));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = resolveColor(badge_.color, palette());
        // A logo is drawn into a 10 by 10 box set half a pixel in; anything else is drawn as a
        // symbol of size 9 over the whole widget.
        if (hasLogo(badge_.image)) {
            QRectF box(0.5, 0.5, 10, 10);
            painter.drawImage(box, tintedLogo(badge_.image, color, box.size(), devicePixelRatioF()));
            return;
        }
        drawSymbol(painter, badge_.image, QRectF(rect()), 9, color);
    }

  private:
    RowBadge badge_;
};

// A port number in a faint capsule; never compressed.
class PortTagLabel : public QWidget {
  public:
    explicit PortTagLabel(const PortTag& tag) : text_(QString::fromStdString(tag.text)) {
        setObjectName("portTag");
        setFont(kitFont(11.5, QFont::DemiBold, FontDesign::monospaced));
        setToolTip(QString::fromStdString(tag.help));
        setAccessibleName(
            QString::fromStdString(tag.accessibilityLabel.empty() ? tag.text : tag.accessibilityLabel));
        // The fixed size is what tagsWidth later reads, so it is valid before the tag row is ever
        // laid out.
        setFixedSize(sizeHint());
    }
    QString text() const { return text_; }
    QSize sizeHint() const override {
        QFontMetrics m(font());
        // The text's advance plus 7 pixels on each side, and its height plus 3 above and below;
        // text 30 pixels wide gives a tag 44 wide.
        return {m.horizontalAdvance(text_) + 14, m.height() + 6};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillCapsule(painter, rect(), withOpacity(resolveColor(NamedColor::primary, palette()), 0.07));
        painter.setPen(resolveColor(NamedColor::secondary, palette()));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, text_);
    }

  private:
    QString text_;
};

ElidedLabel* elidedLabel(double size, QFont::Weight weight) {
    auto* label = new ElidedLabel;
    styleLabel(label, kitFont(size, weight));
    // Maximum width policy keeps the label from growing past its text, so the stretch in the title
    // line takes the spare room.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

// A row of port tags, rebuilt when its tags change.
QWidget* tagRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kTagSpacing);
    return row;
}

void fillTags(QWidget* row, const std::vector<PortTag>& tags) {
    // Replaces the tags wholesale rather than diffing them; setEntry calls this only when the tag
    // list differs.
    clearLayout(row->layout());
    for (const auto& tag : tags)
        row->layout()->addWidget(new PortTagLabel(tag));
}

// What a row of tags takes across: their own widths, not what a layout last worked out.
int tagsWidth(const QWidget* row) {
    // Adds each tag's width, with the spacing only between tags: tags 40 and 30 wide give 40 + 4 +
    // 30 = 74.
    int width = 0;
    for (int i = 0; i < row->layout()->count(); ++i)
        if (const QWidget* tag = row->layout()->itemAt(i)->widget())
            width += (width > 0 ? kTagSpacing : 0) + tag->width();
    return width;
}

} // namespace

PanelPortRow::PanelPortRow(std::weak_ptr<PortStore> store, PanelCommands& commands, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), commands_(commands) {
    // Matches the height that sizeHint reports.
    setFixedHeight(50);
    // The lambda reads model_.id when the hover changes, so it reports whichever entry the row
    // holds at that moment.
    new PointerHover(this, [this](bool inside) { commands_.hoverChanged(inside, model_.id); });
    // Background and action group follow the active look together, as one ease-out.
    activeEase_ = new QVariantAnimation(this);
    activeEase_->setDuration(kActiveEaseMs);
    activeEase_->setEasingCurve(QEasingCurve::OutCubic);
    connect(activeEase_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // activeLevel_ mirrors the animation; the opacity is pushed to the action group's effect
        // if it has one, and update repaints the background tint.
        activeLevel_ = value.toDouble();
        if (auto* effect = actions_ ? qobject_cast<MotionEffect*>(actions_->graphicsEffect()) : nullptr)
            effect->setOpacity(activeLevel_);
        update();
    });
    connect(activeEase_, &QVariantAnimation::finished, this, [this] {
        // Once the group is fully opaque its effect is dropped, so it draws directly again.
        if (auto* effect = actions_ ? qobject_cast<MotionEffect*>(actions_->graphicsEffect()) : nullptr;
            effect && effect->opacity() >= 1)
            actions_->setGraphicsEffect(nullptr);
    });
    // The pieces are placed by the row layout rule (placePieces), not by a layout.
    texts_ = new QWidget(this);
    // The stretches above and below the title line and subtitle centre the two lines vertically in
    // the text block.
    auto* texts = new QVBoxLayout(texts_);
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(kBadgeSpacing);
    title_ = elidedLabel(13, QFont::DemiBold);
    title_->setObjectName("rowTitle");
    titleLine->addWidget(title_);
    badges_ = new QHBoxLayout;
    badges_->setSpacing(kBadgeSpacing);
    titleLine->addLayout(badges_);
    titleLine->addStretch(1);
    texts->addStretch(1);
    texts->addLayout(titleLine);
    subtitle_ = elidedLabel(11, QFont::Normal);
    subtitle_->setObjectName("rowSubtitle");
    subtitle_->setColor(NamedColor::secondary);
    texts->addWidget(subtitle_);
    texts->addStretch(1);

    // Two tag rows, full and collapsed, are kept side by side; placePieces shows at most one of
    // them.
    tags_ = tagRow(this);
    tags_->setObjectName("portTags");
    collapsedTags_ = tagRow(this);
    collapsedTags_->setObjectName("collapsedPortTags");
}

void PanelPortRow::ensureActions() {
    // Built when first shown (a hover, the selection, an armed stop): a panel of hundreds of rows
    // holds buttons only for the few that were ever active.
    if (actions_) return;
    actions_ = new QWidget(this);
    actions_->setObjectName("rowActions");
    auto* buttons = new QHBoxLayout(actions_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    const Color tint(NamedColor::secondary);
    open_ = new IconButton("Open in Browser", "safari", tint, [this] {
        if (auto store = store_.lock()) store->openInBrowser(entry_.port);
    });
    copy_ = new IconButton("Copy URL", "doc.on.doc", tint, [this] { commands_.copyAddress(entry_.port); });
    copy_->setObjectName("copyButton");
    more_ = new IconButton("More actions", "ellipsis", tint, [this] { popUpMenu(*more_, more_->rect()); });
    stop_ = new IconButton("Kill process", "xmark", tint, [this] { commands_.armOrKill(entry_.port); });
    stop_->setObjectName("stopButton");
    auto* armed = new ArmedCapsule;
    connect(armed, &QAbstractButton::clicked, this, [this] { commands_.armOrKill(entry_.port); });
    armed_ = armed;
    // The buttons sit left to right in this order; placePieces sums their widths over the same
    // list.
    for (QWidget* w : {static_cast<QWidget*>(open_), static_cast<QWidget*>(copy_),
                       static_cast<QWidget*>(more_), static_cast<QWidget*>(stop_), armed_})
        buttons->addWidget(w);
    // Stays hidden until applyActions shows it for a row whose model asks for actions.
    actions_->hide();
    actions_->stackUnder(tags_); // under the tags, as built with the row
}

void PanelPortRow::setEntry(const RowEntry& entry, const PortRowModel& model, const RowText& text) {
    // A rebuild touches only the rows whose own inputs changed.
    if (hasEntry_ && model_ == model && text_ == text && entry_ == entry) return;
    const bool first = !hasEntry_;
    // The tile is rebuilt only on the first entry or when the port itself differs.
    const bool portChanged = first || !(entry_.port == entry.port);
    // The previous model is kept so each piece below can compare its own part and skip unchanged
    // work.
    const PortRowModel old = model_;
    entry_ = entry;
    model_ = model;
    text_ = text;
    hasEntry_ = true;
    setObjectName(QString::fromStdString(model.id.text()));
    // The row's id goes into both the object name and the rowId property.
    setProperty("rowId", objectName());

    if (portChanged) {
        retireWidget(tile_);
        tile_ = new IconTile(toolStyle(entry.port), kTileSize, this);
        tile_->show();
    }
    title_->setText(QString::fromStdString(text.title));
    subtitle_->setText(QString::fromStdString(text.subtitle));
    const QString tip = plainToolTip(QString::fromStdString(rowTooltip(entry.port)));
    title_->setToolTip(tip);
    subtitle_->setToolTip(tip);

    if (first || old.badges != model.badges) {
        clearLayout(badges_);
        for (const auto& badge : model.badges)
            badges_->addWidget(new BadgeIcon(badge));
    }
    if (model.healthDot) {
        // The dot is created once and reused; a model without health only hides it.
        if (!dot_) dot_ = new HealthDot(*model.healthDot, kDotSize, false, this);
        dot_->setHealth(*model.healthDot);
        dot_->show();
        dot_->raise();
    } else if (dot_) {
        dot_->hide();
    }

    // Built before easeActive, which uses actions_. When showsActions turns off, the group already
    // exists because it was built while it was on.
    if (model.showsActions) ensureActions();
    if (!first && model.showsActions != old.showsActions)
        easeActive(model.showsActions);
    else if (first)
        activeLevel_ = model.showsActions ? 1 : 0;
    if (actions_) applyActions(entry, model);

    if (first || old.tags != model.tags) fillTags(tags_, model.tags);
    if (first || old.collapsedTags != model.collapsedTags) fillTags(collapsedTags_, model.collapsedTags);
    placePieces();
    update();
}

void PanelPortRow::applyActions(const RowEntry& entry, const PortRowModel& model) {
    actions_->setVisible(model.showsActions);
    open_->setVisible(entry.isWeb);
    copy_->setTitle(QString::fromStdString(model.copyTitle));
    copy_->setSystemImage(model.copySymbol);
    stop_->setTitle(QString::fromStdString(model.stopTitle)); // may name a container or a service
    stop_->setVisible(!model.isArmed);
    static_cast<QAbstractButton*>(armed_)->setText(QString::fromStdString(model.armedTitle));
    // The size is fixed again after the text changes, so placePieces reads the capsule's current
    // width.
    armed_->setFixedSize(armed_->sizeHint());
    armed_->setVisible(model.isArmed);
}

void PanelPortRow::placePieces() {
    RowLayoutInput in;
    in.width = width();
    in.frame = kFrame;
    in.title = lineWidths(title_->text(), title_->font());
    for (int i = 0; i < badges_->count(); ++i)
        if (QWidget* badge = badges_->itemAt(i)->widget()) in.titleExtras += kBadgeSpacing + badge->width();
    in.subtitle = lineWidths(subtitle_->text(), subtitle_->font());
    const int tags = tagsWidth(tags_);
    const int collapsed = tagsWidth(collapsedTags_);
    // The collapsed width is capped by the full width, so collapsing can never make the tags
    // wider.
    in.pieces = {{static_cast<double>(tags), static_cast<double>(std::min(tags, collapsed)), 0}};
    // isHidden rather than isVisible, so a row in a closed panel is still measured as it will
    // look.
    const bool actionsShown = actions_ && !actions_->isHidden();
    int actionsWidth = 0;
    if (actionsShown)
        for (QWidget* button : {static_cast<QWidget*>(open_), static_cast<QWidget*>(copy_),
                                static_cast<QWidget*>(more_), static_cast<QWidget*>(stop_), armed_})
            if (!button->isHidden()) actionsWidth += button->width();
    if (actionsShown) in.actions = actionsWidth;
    placement_ = layOutRow(in);

    const int height = this->height();
    const auto place = [height](QWidget* widget, double x, double width, int pieceHeight) {
        // Each piece is centred vertically: a 30-pixel tile in the 50-pixel row gets y = (50 - 30)
        // / 2 = 10.
        widget->setGeometry(static_cast<int>(std::lround(x)), (height - pieceHeight) / 2,
                            static_cast<int>(std::lround(width)), pieceHeight);
    };
    if (tile_) place(tile_, kFrame.padding, kTileSize, static_cast<int>(kTileSize));
    place(texts_, placement_.textsX, placement_.textsWidth, height);
    const PiecePlace& tagPlace = placement_.pieces[0];
    // The layout rule's collapsed flag picks which tag row to show; the other row is always
    // hidden.
    QWidget* shownTags = tagPlace.collapsed ? collapsedTags_ : tags_;
    QWidget* otherTags = tagPlace.collapsed ? tags_ : collapsedTags_;
    otherTags->hide();
    shownTags->setVisible(tagPlace.shown);
    if (tagPlace.shown) place(shownTags, tagPlace.x, tagPlace.width, height);
    if (actionsShown) place(actions_, placement_.actionsX, actionsWidth, 26);
    // Runs after the tile is placed, because the dot's position is derived from the tile's
    // geometry.
    placeDot();
}

QStringList PanelPortRow::tagTexts() const {
    QStringList texts;
    // Only the tag row that is not hidden contributes, so the texts match what placePieces chose.
    for (const QWidget* row : {tags_, collapsedTags_})
        if (!row->isHidden())
            for (int i = 0; i < row->layout()->count(); ++i)
                if (const auto* tag = dynamic_cast<const PortTagLabel*>(row->layout()->itemAt(i)->widget()))
                    texts << tag->text();
    return texts;
}

QString PanelPortRow::visibleTitle() const {
    // Empty when the title is hidden within the row or squeezed to no width; otherwise the text as
    // shown, which may be elided.
    return title_->isVisibleTo(this) && title_->width() > 0 ? title_->shownText() : QString();
}

void PanelPortRow::placeDot() {
    if (!dot_ || !tile_) return;
    QRect t = tile_->geometry();
    // A 30-pixel tile at x 8 has right() 37, so the dot's x is 37 + 1 - 9 + 3 = 32, overhanging
    // the tile's edge by 3 pixels.
    dot_->move(int(t.right() + 1 - kDotSize + kDotShift), int(t.bottom() + 1 - kDotSize + kDotShift));
}

void PanelPortRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePieces();
}

QSize PanelPortRow::sizeHint() const {
    // The narrowest useful row: the tile with padding on both sides.
    return {static_cast<int>(kFrame.padding * 2 + kTileSize), 50};
}

QSize PanelPortRow::minimumSizeHint() const {
    return sizeHint();
}

void PanelPortRow::easeActive(bool active) {
    // The group fades in over its place; going, its picture fades out over what takes its place.
    if (active && isVisible()) {
        // An appearing group gets an effect at the current level, so it fades in from where the
        // background animation starts.
        if (auto* effect = MotionEffect::of(actions_)) effect->setOpacity(activeLevel_);
    } else if (!active) {
        // A leaving group drops its effect at once. When motion is allowed and it is on screen, a
        // picture of it fades out over its old place instead.
        actions_->setGraphicsEffect(nullptr);
        if (!reduceMotion() && isVisible() && actions_->isVisible()) {
            auto* picture = new FadingPicture(*actions_, actions_->geometry(), this);
            picture->animation()->setDuration(kActiveEaseMs);
            picture->animation()->setEasingCurve(QEasingCurve::OutCubic);
            picture->fade();
        }
    }
    activeEase_->stop();
    // For a row that is not visible, the animation is stopped and the level jumps to its end
    // value.
    if (!isVisible()) { // a closed panel's rows take their look at once
        actions_->setGraphicsEffect(nullptr);
        activeLevel_ = active ? 1 : 0;
        return;
    }
    activeEase_->setStartValue(activeLevel_);
    activeEase_->setEndValue(active ? 1.0 : 0.0);
    // startOrFinish runs from the current level, so a reversal partway through carries on smoothly
    // from there.
    startOrFinish(activeEase_);
}

void PanelPortRow::paintEvent(QPaintEvent*) {
    // Nothing is painted when the row is fully inactive. Otherwise the tint's opacity scales with
    // the level: halfway through, 0.07 * 0.5 = 0.035.
    if (activeLevel_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 8),
                     withOpacity(resolveColor(NamedColor::primary, palette()), 0.07 * activeLevel_));
}

void PanelPortRow::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse click anchors the menu at the pointer. A keyboard request, or the one-argument
    // popUpMenu, anchors it to the whole row.
    if (event->reason() == QContextMenuEvent::Mouse)
        popUpMenu(*this, QRect(event->pos(), QSize(1, 1)));
    else
        popUpMenu();
}

void PanelPortRow::popUpMenu() {
    popUpMenu(*this, rect());
}

void PanelPortRow::popUpMenu(QWidget& at, const QRect& area) {
    // A new menu is built on each pop-up for the current port. The previous one is deleted later,
    // and delete-on-close is off, so menu_ stays valid until it is replaced.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName("portMenu");
    menu_->setAttribute(Qt::WA_DeleteOnClose, false);
    attachPortMenu(*menu_, store_, entry_.port, entry_.isWeb);
    popUpAt(*menu_, at, area);
}

} // namespace quaymark

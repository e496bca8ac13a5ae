/*
 * Shows one port as a row of hand-placed pieces that follow the page's state and the store. The
 * constructor builds the tile, texts and slots, then calls setEntry. Each setEntry, refreshState
 * or refreshStatus derives a fresh PortRowLook through portRowLook and passes it to apply, which
 * changes only what differs from the last look. placePieces sets every geometry from layOutRow and
 * runs again after each text, size, badge or action change, on resize and on layout requests. The
 * hover actions are built lazily, fade through showActions, and swap the stop button for the armed
 * capsule on a spring.
 */
#include "ui/window/ports/port_row.h"

#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/row_text.h"
#include "ui/kit/spring_curve.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/armed_capsule.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/pointer_hover.h"
#include "ui/kit/widgets/port_menu.h"
#include "ui/kit/widgets/port_pill.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/port_badges.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/ports/ports_page_model.h"
#include "ui/window/ports/slide_box.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

#include <cmath>

namespace quaymark {

namespace {

using RowLook = PortRowLook;

// The capsule's spring; springSettleSeconds of it sets armSpring_'s duration, and springProgress
// of it maps elapsed time to presence.
constexpr Spring kArmSpring{0.3, 0.7};
// Used both as the title line's spacing and per badge in placePieces' title extras, so the two
// stay in step only while they share this value.
constexpr int kBadgeSpacing = 6;
constexpr int kPillSpacing = 4;

// The Maximum horizontal policy stops a label growing past its text, so the badges sit right after
// the title and the stretch takes the rest of the line.
ElidedLabel* lineLabel(double size, QFont::Weight weight) {
    auto* label = new ElidedLabel;
    label->setFont(kitFont(size, weight));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

// A place in the row that holds one optional view, centred.
QWidget* slot(QHBoxLayout*& layout, QWidget* parent) {
    auto* holder = new QWidget(parent);
    layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

// Rounds half away from zero, e.g. 12.5 gives 13. Every fractional layout value passes through
// this before it becomes a pixel geometry.
int rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// What screen readers learn of a row: a selectable item, selected while it is, whose default
// action selects it.
class RowAccessible : public QAccessibleWidget {
  public:
    explicit RowAccessible(PortRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // Read from the row's current look, so it reports what the last apply set.
        state.selected = row()->look().selected;
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Only the press action is offered, and it selects the row exactly as a left click does.
        if (name == pressAction()) row()->activate();
    }

  private:
    PortRow* row() const { return static_cast<PortRow*>(widget()); }
};

// The class name includes the namespace, as Q_OBJECT reports it. Any other object gets nullptr,
// which leaves it to other factories.
QAccessibleInterface* rowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("quaymark::PortRow") && object && object->isWidgetType())
        return new RowAccessible(static_cast<PortRow*>(object));
    return nullptr;
}

} // namespace

PortRow::PortRow(std::shared_ptr<PortsPageModel> page, RowEntry entry, QWidget* parent)
    : QWidget(parent), page_(std::move(page)) {
    // A function-local static runs its initialiser once per process, so the factory is installed
    // with the first row and not again for later ones.
    static const bool accessible = [] {
        QAccessible::installFactory(rowAccessible);
        return true;
    }();
    (void)accessible;
    setFixedHeight(static_cast<int>(RowLook::kHeight));
    // The hover is not kept here: it is written into the page's shared hovered id, and the row
    // picks it up again through refreshState.
    new PointerHover(this, [this](bool inside) {
        if (inside)
            page_->hovered = std::optional<RowId>(entry_.id());
        else if (page_->hovered.get() == entry_.id()) // the next row may have taken it already
            page_->hovered = std::nullopt;
    });
    // The pieces are placed by the row's own rule (placePieces), not by a layout.
    texts_ = new QWidget(this);
    // The title line sits between two equal stretches, so title and subtitle stay vertically
    // centred in whatever height placePieces gives texts_.
    auto* texts = new QVBoxLayout(texts_);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(kBadgeSpacing);
    title_ = lineLabel(13.5, QFont::DemiBold);
    title_->setObjectName("rowTitle");
    titleLine->addWidget(title_);
    badgeLine_ = new QHBoxLayout;
    badgeLine_->setSpacing(kBadgeSpacing);
    titleLine->addLayout(badgeLine_);
    // This stretch keeps the title and its badges at the leading edge of the line.
    titleLine->addStretch(1);
    texts->addStretch(1);
    texts->addLayout(titleLine);
    subtitle_ = lineLabel(11.5, QFont::Normal);
    subtitle_->setObjectName("rowSubtitle");
    subtitle_->setColor(NamedColor::secondary);
    texts->addWidget(subtitle_);
    texts->addStretch(1);

    // The thumbnail, chip and pills each get a holder of their own, so placePieces can move or
    // hide each as one piece.
    QHBoxLayout* thumbnailLine = nullptr;
    thumbnailSlot_ = slot(thumbnailLine, this);
    QHBoxLayout* chipLine = nullptr;
    chipSlot_ = slot(chipLine, this);
    chipLine->setAlignment(Qt::AlignCenter);
    pillSlot_ = slot(pillLine_, this);
    pillLine_->setSpacing(kPillSpacing);
    // Pills are later inserted at indexes before this stretch, so they stay at the slot's leading
    // edge, in order.
    pillLine_->addStretch(1);

    // Eases hoverProgress_ between 0 and 1 over 150 ms; paintEvent turns that value into the hover
    // background's opacity.
    hoverFade_ = new QVariantAnimation(this);
    hoverFade_->setDuration(150);
    hoverFade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(hoverFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });

    // applied_ is still false here, so setEntry treats the port as changed, builds the tile and
    // runs apply with everything marked first.
    setEntry(std::move(entry));
}

PortRow::~PortRow() = default;

void PortRow::ensureActions() {
    // Built when first shown (a hover, a selection): a list of hundreds of rows holds buttons only
    // for the few that were ever shown.
    if (actions_) return;
    strip_ = new QWidget;
    strip_->setObjectName("rowActionStrip");
    auto* buttons = new QHBoxLayout(strip_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    const Color tint(NamedColor::secondary);
    // Each button reads entry_ when clicked, not when built, so a later setEntry to another port
    // needs no new buttons.
    open_ = new IconButton("Open in Browser", "safari", tint,
                           [this] { page_->store().openInBrowser(entry_.port); });
    open_->setObjectName("openButton");
    copy_ = new IconButton("Copy URL", "doc.on.doc", tint, [this] { page_->copy(entry_.port); });
    copy_->setObjectName("copyButton");
    stop_ = new IconButton("Kill process", "xmark", tint, [this] { page_->kill(entry_.port); });
    stop_->setObjectName("stopButton");
    armed_ = new ArmedCapsule;
    // The stop button and the capsule both call the page's kill. Which one shows follows
    // look_.armed, which comes from the page's armedKill id.
    connect(armed_, &QAbstractButton::clicked, this, [this] { page_->kill(entry_.port); });
    for (QWidget* button : {static_cast<QWidget*>(open_), static_cast<QWidget*>(copy_),
                            static_cast<QWidget*>(stop_), static_cast<QWidget*>(armed_)})
        buttons->addWidget(button, 0, Qt::AlignVCenter);
    actions_ = new SlideBox(strip_, this);
    actions_->setObjectName("rowActions");
    actions_->setVisible(false);
    // Runs linearly from 0 to the settle time over that many milliseconds, so its value is the
    // elapsed time in seconds. The handler turns that time into spring progress.
    armSpring_ = new QVariantAnimation(this);
    const double armSettle = springSettleSeconds(kArmSpring);
    armSpring_->setDuration(static_cast<int>(std::lround(armSettle * 1000)));
    armSpring_->setStartValue(0.0);
    armSpring_->setEndValue(armSettle);
    connect(armSpring_, &QVariantAnimation::valueChanged, this, [this, armSettle](const QVariant& seconds) {
        const double at = seconds.toDouble();
        // The last value is exactly armSettle, which pins progress to 1 even if the spring has not
        // quite reached it.
        const double progress = at >= armSettle ? 1.0 : springProgress(kArmSpring, at);
        // A leaving capsule runs the same curve backwards, presence going from 1 to 0.
        armed_->setPresence(capsuleLeaving_ ? 1 - progress : progress);
        sizeCapsule();
        // Gone once it has shrunk to nothing; the spring's swing past that is not shown.
        if (capsuleLeaving_ && progress >= 1) {
            armSpring_->stop();
            capsuleLeft();
        }
    });

    // This is for a row already applied when its buttons first appear, e.g. on its first hover.
    // first=true brings them to the current look without starting an arming animation for a state
    // that was already there.
    if (applied_) applyActions(look_, true);
}

void PortRow::setEntry(RowEntry entry) {
    // On the first call the port counts as changed whatever entry_ holds. portsChanged also covers
    // the other ports, which decide the pills.
    const bool portChanged = !applied_ || !(entry.port == entry_.port);
    const bool portsChanged = portChanged || entry.otherPorts != entry_.otherPorts;
    entry_ = std::move(entry);
    if (portChanged) {
        // The tile's style comes from the port, so it is rebuilt only when the port differs. The
        // old one is retired rather than kept.
        retireWidget(tile_);
        tile_ = new IconTile(toolStyle(entry_.port), RowLook::kTileSize, this);
        tile_->show();
    }
    refreshTexts();
    apply(portsChanged);
}

void PortRow::refreshTexts() {
    // The subtitle's uptime moves on with every scan.
    const RowText text = rowText(entry_.port, page_->store().clock().now());
    const QString title = QString::fromStdString(text.title);
    const QString subtitle = QString::fromStdString(text.subtitle);
    // An uptime that reads the same as before leaves the pieces where they are.
    if (title == title_->text() && subtitle == subtitle_->text() &&
        subtitle_->isHidden() == subtitle.isEmpty())
        return;
    if (title != title_->text()) {
        title_->setText(title);
        // Only the title becomes the row's accessible name.
        setAccessibleName(title);
    }
    if (subtitle != subtitle_->text()) subtitle_->setText(subtitle);
    // An empty subtitle is hidden, and placePieces then leaves it out of the width input.
    subtitle_->setVisible(!subtitle.isEmpty());
    placePieces();
}

void PortRow::refreshState() {
    // Passing false means the pills are not rebuilt, and apply returns early when the look and
    // badges are unchanged.
    apply(false);
}

void PortRow::refreshStatus() {
    // Texts come first so the new uptime is in place before apply lays the pieces out.
    refreshTexts();
    apply(false);
}

void PortRow::apply(bool entryChanged) {
    // menuOpen_ goes in so that a row with its menu open keeps its hover look.
    RowLook fresh = portRowLook(entry_, *page_, page_->store().previews->showWebPreviewsSetting(), menuOpen_);
    std::vector<PortBadge> badges = portBadges(page_->store(), entry_.port);
    const bool first = !applied_;
    // An unchanged look and badges, with no entry change, leave the row as it is.
    if (!first && !entryChanged && fresh == look_ && badges == badges_) return;
    // After the swap, fresh holds the previous look; old names it for the transitions below.
    std::swap(fresh, look_);
    const RowLook& old = fresh;
    applied_ = true;

    if (first || badges != badges_) {
        // The badge views are replaced as a whole whenever the badge list differs in any way.
        for (QWidget* view : badgeViews_)
            retireWidget(view);
        badgeViews_ = addPortBadges(*badgeLine_, badges);
        badges_ = std::move(badges);
    }

    // The dot and chip are made on the first known health and then kept. Without health the dot is
    // hidden, and the chip's slot gets zero width from placePieces.
    if (look_.health) {
        if (!dot_) dot_ = new HealthDot(*look_.health, RowLook::kDotSize, true, this);
        dot_->setHealth(*look_.health);
        dot_->show();
        // The dot overlaps the tile's corner (see placeDot), so it is raised above it.
        dot_->raise();
        if (!chip_) {
            chip_ = new HealthChip(*look_.health);
            chipSlot_->layout()->addWidget(chip_);
        }
        chip_->setHealth(*look_.health);
    } else if (dot_) {
        dot_->hide();
    }

    // A strip built here is already brought to the look inside ensureActions, because applied_ is
    // set by now. Only an existing strip goes through applyActions here.
    if (look_.showsActions && !actions_)
        ensureActions();
    else if (actions_)
        applyActions(old, first);
    // Not animated on the first apply, so a row appears with its actions already in their state.
    showActions(look_.showsActions, !first);

    // The thumbnail is made once and kept. A later look without help gives its slot zero width in
    // placePieces instead of removing it.
    if (look_.thumbnailHelp) {
        if (!thumbnail_) {
            thumbnail_ = new WebPreviewImage(page_->store().previews, entry_.port.port,
                                             RowLook::kThumbnailRadius, false);
            thumbnailSlot_->layout()->addWidget(thumbnail_);
        }
        thumbnail_->setToolTip(plainToolTip(QString::fromStdString(*look_.thumbnailHelp)));
    }

    // Pills are rebuilt only on the first apply or when setEntry saw the ports change; index i
    // inserts them in order before the stretch.
    if (entryChanged || first) {
        for (PortPill* pill : pills_)
            retireWidget(pill);
        pills_.clear();
        pills_.push_back(new PortPill(QString::fromStdString(look_.portPill), true));
        if (look_.morePill) {
            auto* more = new PortPill(QString::fromStdString(*look_.morePill), false);
            more->setToolTip(plainToolTip(QString::fromStdString(look_.morePillHelp)));
            pills_.push_back(more);
        }
        for (size_t i = 0; i < pills_.size(); ++i)
            pillLine_->insertWidget(static_cast<int>(i), pills_[i]);
    }

    // The first apply sets the hover background directly, with no fade from 0.
    if (first) hoverProgress_ = look_.hovered ? 1 : 0;
    if (!first && old.hovered != look_.hovered) {
        hoverFade_->stop();
        hoverFade_->setStartValue(hoverProgress_);
        hoverFade_->setEndValue(look_.hovered ? 1.0 : 0.0);
        startOrFinish(hoverFade_);
    }
    // Painting depends only on selection and hover, so other changes need no repaint.
    if (first || old.selected != look_.selected || old.hovered != look_.hovered) update();
    placePieces();
}

void PortRow::applyActions(const PortRowLook& old, bool first) {
    open_->setVisible(look_.showsOpen);
    copy_->setTitle(QString::fromStdString(look_.copyTitle));
    copy_->setSystemImage(look_.copySymbol);
    copy_->setTint(Color(look_.copyTint));
    stop_->setTitle(QString::fromStdString(look_.stopTitle));
    armed_->setText(QString::fromStdString(look_.armedTitle));
    // Only an arming change after the first apply animates.
    if (!first && look_.armed != old.armed) {
        armSpring_->stop();
        // Presence is reset to 1 first. A visible arming then restarts from 0 and grows. A visible
        // disarming without Reduce Motion shrinks from 1. Otherwise the capsule simply swaps with
        // the stop button.
        armed_->setPresence(1);
        // The stop button turns into the capsule and back, where that is seen.
        capsuleLeaving_ = !look_.armed && isVisible() && !reduceMotion();
        if (look_.armed && isVisible()) armed_->setPresence(0);
        sizeCapsule();
        if (capsuleLeaving_ || (look_.armed && isVisible())) startOrFinish(armSpring_);
    }
    sizeCapsule();
    // While the capsule is leaving, the stop button stays hidden and the capsule shown, until
    // capsuleLeft swaps them.
    stop_->setVisible(!look_.armed && !capsuleLeaving_);
    armed_->setVisible(look_.armed || capsuleLeaving_);
}

// Presence goes back to 1 so the capsule is whole the next time it shows; visibility then follows
// the current look.
void PortRow::capsuleLeft() {
    capsuleLeaving_ = false;
    armed_->setPresence(1);
    sizeCapsule();
    armed_->setVisible(look_.armed);
    stop_->setVisible(!look_.armed);
    placePieces();
}

void PortRow::sizeCapsule() {
    if (!armed_) return;
    // The strip changes width with the capsule's spring: its place grows from the stop button's
    // width to its own as it comes in, and back as it leaves.
    const QSize whole = armed_->sizeHint();
    const double from = stop_->sizeHint().width();
    // E.g. a stop hint of 28, a capsule hint of 80 and presence 0.5 give 28 + 52 × 0.5 = 54. A
    // spring swing past 1 briefly makes it wider than its hint.
    const int width = rounded(from + (whole.width() - from) * armed_->presence());
    // setFixedSize also sets the minimum width, which placePieces reads. Skipping an unchanged
    // size avoids placing every piece again on each frame.
    if (armed_->size() == QSize(width, whole.height()) && armed_->minimumWidth() == width) return;
    armed_->setFixedSize(width, whole.height());
    placePieces();
}

void PortRow::showActions(bool shown, bool animated) {
    // first_ lets the first call through even when shown equals the default false of
    // actionsWanted_.
    if (!first_ && shown == actionsWanted_) return;
    first_ = false;
    actionsWanted_ = shown;
    // The wanted state is recorded even without a strip; when one is built later, apply's
    // showActions call starts from it.
    if (!actions_) return; // never shown yet: nothing to hide
    if (actionsFade_) actionsFade_->stop();
    // Faded only where no other effect holds the row (it may be fading in itself).
    if (!animated || reduceMotion() || graphicsEffect() || !isVisible()) {
        actions_->setGraphicsEffect(nullptr);
        actions_->setOffset(0);
        actions_->setVisible(shown);
        placePieces();
        return;
    }
    // An effect left by an interrupted fade is reused, so a reversal starts from its current
    // opacity instead of jumping. A new one starts at the opposite end.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(actions_->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(actions_);
        effect->setOpacity(shown ? 0 : 1);
        actions_->setGraphicsEffect(effect);
    }
    // Kept visible through a fade-out; the finished handler hides it if it is still unwanted.
    actions_->setVisible(true);
    placePieces();
    if (!actionsFade_) {
        actionsFade_ = new QVariantAnimation(this);
        // They follow the hover's ease-out, as the hover background does.
        actionsFade_->setDuration(150);
        actionsFade_->setEasingCurve(QEasingCurve::OutCubic);
        connect(actionsFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            const double shown = std::clamp(value.toDouble(), 0.0, 1.0);
            if (auto* fading = qobject_cast<QGraphicsOpacityEffect*>(actions_->graphicsEffect()))
                fading->setOpacity(shown);
            // The offset is 1 − opacity: fully out when transparent, in place when opaque.
            actions_->setOffset(1 - shown);
        });
        connect(actionsFade_, &QVariantAnimation::finished, this, [this] {
            actions_->setGraphicsEffect(nullptr);
            actions_->setOffset(0);
            // This reads actionsWanted_ rather than the value at the start, so the latest request
            // decides the end state.
            actions_->setVisible(actionsWanted_);
            placePieces();
        });
    }
    // E.g. a fade-in stopped at opacity 0.4 and now hiding runs from 0.4 to 0, with the offset
    // going from 0.6 to 1.
    actions_->setOffset(1 - effect->opacity());
    actionsFade_->setStartValue(effect->opacity());
    actionsFade_->setEndValue(shown ? 1.0 : 0.0);
    actionsFade_->start();
}

void PortRow::placePieces() {
    RowLayoutInput in;
    in.width = width();
    in.frame = {RowLook::kPadding, RowLook::kSpacing, RowLook::kTileSize, RowLook::kSpacerMin,
                RowLook::kTextsKept};
    in.title = lineWidths(title_->text(), title_->font());
    for (const QWidget* badge : badgeViews_)
        in.titleExtras += kBadgeSpacing + badge->sizeHint().width();
    if (!subtitle_->isHidden()) in.subtitle = lineWidths(subtitle_->text(), subtitle_->font());
    // Columns of their own widths at the trailing end, the same in every row: only the thumbnail
    // gives way, to a row too narrow for it; a known health keeps its chip and the title is cut.
    in.pieces = {{look_.thumbnailHelp ? RowLook::kThumbnailWidth : 0, 0, 1},
                 {look_.health ? RowLook::kChipWidth : 0, RowLook::kChipWidth, 2},
                 {RowLook::kPillsWidth, RowLook::kPillsWidth, 0, true}};
    // The strip's own width: what its shown buttons take, whatever its layout last worked out.
    int actionsWidth = 0;
    // The strip's width enters the layout only while it is shown; a hidden strip leaves in.actions
    // as it was.
    if (actionsShown()) {
        for (const QWidget* button :
             {static_cast<QWidget*>(open_), static_cast<QWidget*>(copy_), static_cast<QWidget*>(stop_)})
            if (!button->isHidden()) actionsWidth += button->sizeHint().width();
        // The capsule's minimum width is its spring-driven width from sizeCapsule, not its hint.
        if (!armed_->isHidden()) actionsWidth += armed_->minimumWidth(); // its place, while it grows
        in.actions = actionsWidth;
    }
    placement_ = layOutRow(in);

    const int height = this->height();
    // Every piece moves down by the rounded entrance offset; the row's own geometry is untouched.
    const int shift = rounded(entranceOffset_);
    // E.g. the 34-point tile in a 58-point row gets y = (58 − 34) / 2 = 12, plus the shift.
    const auto centred = [height, shift](QWidget* widget, double x, double width, int pieceHeight) {
        widget->setGeometry(rounded(x), (height - pieceHeight) / 2 + shift, rounded(width), pieceHeight);
    };
    if (tile_) centred(tile_, RowLook::kPadding, RowLook::kTileSize, static_cast<int>(RowLook::kTileSize));
    centred(texts_, placement_.textsX, placement_.textsWidth, height);
    // The order must match in.pieces above: thumbnail, chip, pills.
    QWidget* pieces[] = {thumbnailSlot_, chipSlot_, pillSlot_};
    for (size_t i = 0; i < 3; ++i) {
        const PiecePlace& place = placement_.pieces[i];
        if (place.shown)
            centred(pieces[i], place.x, place.width,
                    i == 0 ? static_cast<int>(std::ceil(RowLook::kThumbnailWidth / 1.6)) : height);
        // A piece the layout gave no place is hidden, not just left at zero size.
        pieces[i]->setVisible(place.shown);
    }
    if (actionsShown())
        centred(actions_, placement_.actionsX, actionsWidth, std::max(strip_->sizeHint().height(), 26));
    // Placed last because the dot reads the tile's new geometry.
    placeDot();
}

void PortRow::setEntranceOffset(double offset) {
    if (offset == entranceOffset_) return;
    entranceOffset_ = offset;
    placePieces();
}

void PortRow::placeDot() {
    if (!dot_ || !tile_) return;
    const QRect tile = tile_->geometry();
    const double side = RowLook::kDotSize;
    // right() + 1 is the tile's far edge, so the dot's corner sticks out by the overhang. E.g. a
    // tile at x 12, 34 wide gives 46 − 10 + 3 = 39, so the dot spans 39 to 49, 3 past the tile.
    dot_->setGeometry(static_cast<int>(tile.right() + 1 - side + RowLook::kDotOverhang),
                      static_cast<int>(tile.bottom() + 1 - side + RowLook::kDotOverhang),
                      static_cast<int>(side), static_cast<int>(side));
    dot_->raise();
}

QString PortRow::visibleTitle() const {
    // Empty when the label is hidden within the row or has been given no width.
    return title_->isVisibleTo(this) && title_->width() > 0 ? title_->shownText() : QString();
}

QString PortRow::visibleSubtitle() const {
    return subtitle_->isVisibleTo(this) && subtitle_->width() > 0 ? subtitle_->shownText() : QString();
}

QWidget* PortRow::chipView() const {
    return chip_;
}

QString PortRow::subtitleText() const {
    // The full text, not the elided one shown on screen.
    return subtitle_->isHidden() ? QString() : subtitle_->text();
}

QString PortRow::chipText() const {
    return chip_ && !chipSlot_->isHidden() ? chip_->text() : QString();
}

bool PortRow::actionsShown() const {
    return actions_ && !actions_->isHidden();
}

// Each of these four accessors builds the strip on demand, so calling one creates the buttons even
// on a row never hovered.
IconButton* PortRow::openButton() {
    ensureActions();
    return open_;
}

IconButton* PortRow::copyButton() {
    ensureActions();
    return copy_;
}

IconButton* PortRow::stopButton() {
    ensureActions();
    return stop_;
}

QAbstractButton* PortRow::armedButton() {
    ensureActions();
    return armed_;
}

bool PortRow::showsDot() const {
    return dot_ && !dot_->isHidden();
}

bool PortRow::showsThumbnail() const {
    return !thumbnailSlot_->isHidden();
}

bool PortRow::showsChip() const {
    return chip_ && !chipSlot_->isHidden();
}

bool PortRow::showsPills() const {
    return !pillSlot_->isHidden();
}

QStringList PortRow::badgeSymbols() const {
    QStringList names;
    for (const PortBadge& badge : badges_)
        names << QString::fromStdString(badge.symbol);
    return names;
}

QStringList PortRow::pillTexts() const {
    QStringList texts;
    for (const PortPill* pill : pills_)
        texts << pill->text();
    return texts;
}

QString PortRow::morePillHelp() const {
    return QString::fromStdString(look_.morePillHelp);
}

void PortRow::paintEvent(QPaintEvent*) {
    // The selected row's background is the page's highlight, which glides from row to row.
    if (look_.selected || hoverProgress_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        continuousRoundedRect(QRectF(rect()), 11),
        withOpacity(palette().color(QPalette::WindowText), 0.05 * std::clamp(hoverProgress_, 0.0, 1.0)));
}

QSize PortRow::sizeHint() const {
    // 12 × 2 + 34 = 58 wide and 58 high: just the tile and its padding. The minimum is the same,
    // so a layout may narrow the row that far.
    return {static_cast<int>(RowLook::kPadding * 2 + RowLook::kTileSize), static_cast<int>(RowLook::kHeight)};
}

QSize PortRow::minimumSizeHint() const {
    return sizeHint();
}

void PortRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePieces();
}

bool PortRow::event(QEvent* event) {
    // A piece whose size hint changed (a new chip text, a font) asks for a new place.
    if (event->type() == QEvent::LayoutRequest) placePieces();
    return QWidget::event(event);
}

void PortRow::activate() {
    page_->select(entry_);
}

void PortRow::mousePressEvent(QMouseEvent* event) {
    // A left press selects the row, then the press goes on to the default handling.
    if (event->button() == Qt::LeftButton) activate();
    QWidget::mousePressEvent(event);
}

void PortRow::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only web rows open on a double-click; others only get the select from the press.
    if (event->button() == Qt::LeftButton && entry_.isWeb) page_->store().openInBrowser(entry_.port);
    QWidget::mouseDoubleClickEvent(event);
}

void PortRow::contextMenuEvent(QContextMenuEvent* event) {
    // A mouse request anchors the menu at the pointer with a 1×1 rect; any other request, e.g. the
    // Menu key, uses the whole row.
    popUpMenu(event->reason() == QContextMenuEvent::Mouse ? QRect(event->pos(), QSize(1, 1)) : rect());
}

void PortRow::popUpMenu() {
    popUpMenu(rect());
}

void PortRow::popUpMenu(const QRect& area) {
    // The previous menu is deleted later, not at once.
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName("portMenu");
    attachPortMenu(*menu_, page_->store().shared_from_this(), entry_.port, entry_.isWeb);
    // The captured menu is compared with menu_, so show or hide signals from a menu already
    // replaced cannot clear the mark for the current one.
    const auto markedWhileOpen = [this, menu = menu_](bool open) {
        if (menu != menu_) return; // an earlier menu, going
        menuOpen_ = open;
        // menuOpen_ reaches portRowLook through apply, which keeps the row marked as hovered while
        // its menu is open.
        refreshState();
    };
    connect(menu_, &QMenu::aboutToShow, this, [markedWhileOpen] { markedWhileOpen(true); });
    connect(menu_, &QMenu::aboutToHide, this, [markedWhileOpen] { markedWhileOpen(false); });
    popUpAt(*menu_, *this, area);
}

} // namespace quaymark

#include "ui/menubar/panel_port_row.h"

#include "store/port_store.h"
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
#include "ui/kit/widgets/logo_images.h"
#include "ui/kit/widgets/port_menu.h"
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

namespace quaymark {

namespace {

constexpr double kTileSize = 30;
constexpr double kDotSize = 9;
constexpr double kDotShift = 3;

QColor secondary(const QPalette& p) {
    return withOpacity(p.color(QPalette::WindowText), 0.55);
}

// A badge beside the title: a symbol, or a logo tinted in its colour.
class BadgeIcon : public QWidget {
  public:
    explicit BadgeIcon(RowBadge badge) : badge_(std::move(badge)) {
        setFixedSize(11, 11);
        // The agent's name and the public address come from outside.
        setToolTip(plainToolTip(QString::fromStdString(badge_.help)));
        setAccessibleName(QString::fromStdString(badge_.accessibilityLabel));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color;
        switch (badge_.tint) {
        case RowBadge::primary:
            color = palette().color(QPalette::WindowText);
            break;
        case RowBadge::agentOrange:
            color = QColor::fromRgbF(0.85f, 0.47f, 0.34f);
            break;
        case RowBadge::orange:
            color = resolveColor(Color(NamedColor::orange), palette());
            break;
        case RowBadge::blue:
            color = resolveColor(Color(NamedColor::blue), palette());
            break;
        }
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
        setFixedSize(sizeHint());
    }
    QString text() const { return text_; }
    QSize sizeHint() const override {
        QFontMetrics m(font());
        return {m.horizontalAdvance(text_) + 14, m.height() + 6};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QRectF box(rect());
        painter.fillPath(continuousRoundedRect(box, box.height() / 2),
                         withOpacity(palette().color(QPalette::WindowText), 0.07));
        painter.setPen(secondary(palette()));
        painter.drawText(box, Qt::AlignCenter, text_);
    }

  private:
    QString text_;
};

QLabel* elidedLabel(double size, QFont::Weight weight) {
    auto* label = styleLabel(new ElidedLabel, kitFont(size, weight));
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return label;
}

} // namespace

PanelPortRow::PanelPortRow(std::weak_ptr<PortStore> store, PanelCommands& commands, QWidget* parent)
    : QWidget(parent), store_(std::move(store)), commands_(commands) {
    setFixedHeight(50);
    setAttribute(Qt::WA_Hover);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(10);

    tileHost_ = new QHBoxLayout;
    tileHost_->setContentsMargins(0, 0, 0, 0);
    line->addLayout(tileHost_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(5);
    title_ = elidedLabel(13, QFont::DemiBold);
    title_->setObjectName("rowTitle");
    titleLine->addWidget(title_);
    badges_ = new QHBoxLayout;
    badges_->setSpacing(5);
    titleLine->addLayout(badges_);
    titleLine->addStretch(1);
    texts->addStretch(1);
    texts->addLayout(titleLine);
    subtitle_ = elidedLabel(11, QFont::Normal);
    subtitle_->setObjectName("rowSubtitle");
    QPalette p = subtitle_->palette();
    p.setColor(QPalette::WindowText, secondary(palette()));
    subtitle_->setPalette(p);
    texts->addWidget(subtitle_);
    texts->addStretch(1);
    line->addLayout(texts, 1);
    line->addSpacing(4);

    actions_ = new QWidget;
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
    more_ = new IconButton("More actions", "ellipsis", tint,
                           [this] { popUpMenu(more_->mapToGlobal(QPoint(0, more_->height()))); });
    stop_ = new IconButton("Kill process", "xmark", tint, [this] { commands_.armOrKill(entry_.port); });
    stop_->setObjectName("stopButton");
    auto* armed = new ArmedCapsule;
    connect(armed, &QAbstractButton::clicked, this, [this] { commands_.armOrKill(entry_.port); });
    armed_ = armed;
    for (QWidget* w : {static_cast<QWidget*>(open_), static_cast<QWidget*>(copy_),
                       static_cast<QWidget*>(more_), static_cast<QWidget*>(stop_), armed_})
        buttons->addWidget(w);
    line->addWidget(actions_);

    tags_ = new QHBoxLayout;
    tags_->setSpacing(4);
    line->addLayout(tags_);
}

void PanelPortRow::setEntry(const RowEntry& entry, const PortRowModel& model, const RowText& text) {
    // A rebuild touches only the rows whose own inputs changed.
    if (hasEntry_ && model_ == model && text_ == text && entry_ == entry) return;
    const bool first = !hasEntry_;
    const bool portChanged = first || !(entry_.port == entry.port);
    const PortRowModel old = model_;
    entry_ = entry;
    model_ = model;
    text_ = text;
    hasEntry_ = true;
    setObjectName(QString::fromStdString(model.id));
    setProperty("rowId", QString::fromStdString(model.id));

    if (portChanged) {
        retireWidget(tile_);
        tile_ = new IconTile(toolStyle(entry.port), kTileSize);
        tileHost_->addWidget(tile_);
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
        if (!dot_) dot_ = new HealthDot(*model.healthDot, kDotSize, false, this);
        dot_->setHealth(*model.healthDot);
        dot_->show();
        dot_->raise();
    } else if (dot_) {
        dot_->hide();
    }

    actions_->setVisible(model.showsActions);
    open_->setVisible(entry.isWeb);
    copy_->setTitle(QString::fromStdString(model.copyTitle));
    copy_->setSystemImage(model.copySymbol);
    stop_->setTitle(QString::fromStdString(model.stopTitle)); // may name a container or a service
    stop_->setVisible(!model.isArmed);
    static_cast<QAbstractButton*>(armed_)->setText(QString::fromStdString(model.armedTitle));
    armed_->setFixedSize(armed_->sizeHint());
    armed_->setVisible(model.isArmed);

    if (first || old.tags != model.tags) {
        clearLayout(tags_);
        for (const auto& tag : model.tags)
            tags_->addWidget(new PortTagLabel(tag));
    }
    placeDot();
    update();
}

void PanelPortRow::placeDot() {
    if (!dot_ || !tile_) return;
    layout()->activate();
    QRect t = tile_->geometry();
    dot_->move(int(t.right() + 1 - kDotSize + kDotShift), int(t.bottom() + 1 - kDotSize + kDotShift));
}

void PanelPortRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDot();
}

void PanelPortRow::paintEvent(QPaintEvent*) {
    if (!model_.showsActions) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 8),
                     withOpacity(palette().color(QPalette::WindowText), 0.07));
}

void PanelPortRow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Qt sends one to the row under the pointer while the panel hides, too late to count.
    if (isOnScreen(this)) commands_.hoverChanged(true, model_.id);
}

void PanelPortRow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    commands_.hoverChanged(false, model_.id);
}

void PanelPortRow::contextMenuEvent(QContextMenuEvent* event) {
    popUpMenu(event->globalPos());
}

void PanelPortRow::popUpMenu(const QPoint& globalPos) {
    if (menu_) menu_->deleteLater();
    menu_ = new QMenu(this);
    menu_->setObjectName("portMenu");
    menu_->setAttribute(Qt::WA_DeleteOnClose, false);
    attachPortMenu(*menu_, store_, entry_.port, entry_.isWeb);
    menu_->popup(globalPos);
}

} // namespace quaymark

#include "ui/window/palette/palette_sheet.h"

#include "store/port_store.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/palette_binding.h"
#include "ui/window/palette/palette_list.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/parts/window_parts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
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
                if (auto model = weak.lock()) step(*model);
            },
            Qt::QueuedConnection);
    };
    // What a command shows takes the keys, not whatever Qt gives them to as the palette goes.
    return {[later](SidebarItem item) {
                later([item](MainViewModel& m) {
                    m.navigate(item);
                    m.keysToPage();
                });
            },
            [later](const ListeningPort& port) {
                later([port](MainViewModel& m) {
                    m.showPort(port);
                    m.keysToPage();
                });
            },
            [later] { later([](MainViewModel& m) { m.closePalette(); }); }};
}

} // namespace

PaletteSheet::PaletteSheet(std::shared_ptr<MainViewModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)),
      palette_(model_->store().shared_from_this(), model_->paletteRows(), actionsFor(model_)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* search = new QWidget(this);
    search->setFixedSize(kWidth, kSearchHeight);
    auto* searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->setSpacing(10);
    searchRow->addWidget(new SymbolView(PaletteModel::kSearchSymbol, 15, NamedColor::secondary, search));
    field_ = new QLineEdit(search);
    field_->setFrame(false);
    field_->setFont(kitFont(15));
    field_->setPlaceholderText(PaletteModel::kPlaceholder);
    QPalette fieldPalette = field_->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(fieldPalette);
    bindRoleColor(field_, QPalette::PlaceholderText, NamedColor::tertiary);
    field_->installEventFilter(this);
    setFocusProxy(field_);
    searchRow->addWidget(field_, 1);
    searchRow->addWidget(new Keycaps(QStringList{QStringLiteral("esc")}, search));
    column->addWidget(search);
    // The divider is painted under the search row.
    column->addSpacing(1);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    list_ = new PaletteList([this](int index) {
        const auto items = matched_;
        palette_.click(index, items);
        redraw();
    });
    scroll_->setWidget(list_);
    // The scroll view fills what it holds; the panel's own backdrop shows through instead.
    list_->setAutoFillBackground(false);
    scroll_->setFixedWidth(kWidth);
    column->addWidget(scroll_);

    none_ = new QLabel(PaletteModel::kNoMatches, this);
    none_->setTextFormat(Qt::PlainText);
    none_->setAlignment(Qt::AlignCenter);
    none_->setFont(kitFont(13));
    none_->setFixedWidth(kWidth);
    none_->setFixedHeight(QFontMetrics(none_->font()).height() + 2 * 28);
    bindRoleColor(none_, QPalette::WindowText, NamedColor::secondary);
    column->addWidget(none_);

    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        palette_.setQuery(text.toStdString());
        scrolledTo_ = -1; // another list: its first row is brought into view
        redraw();
    });
    // The list follows the store while open; the highlight and the armed command keep their values.
    const auto rowsChanged = [this] {
        palette_.setRows(model_->paletteRows());
        redraw();
    };
    subscriptions_.push_back(model_->store().ports.observe(rowsChanged));
    subscriptions_.push_back(model_->store().stacks.observe([this] { redraw(); }));
    subscriptions_.push_back(model_->store().showAll.observe(rowsChanged));
    redraw();
}

void PaletteSheet::redraw() {
    matched_ = palette_.matches();
    std::vector<PaletteList::Row> rows;
    rows.reserve(matched_.size());
    for (const auto& item : matched_) {
        const bool armed = palette_.armed() == item.id;
        rows.push_back({item.id, armed ? PaletteModel::armedTitle(item) : item.title, item.subtitle,
                        item.symbol, item.tint, armed, item.subtitle == PaletteModel::kRefreshHint});
    }
    list_->setRows(std::move(rows), palette_.highlighted());
    scroll_->setFixedHeight(std::min(kMaxListHeight, list_->contentHeight()));
    scroll_->setVisible(!matched_.empty());
    none_->setVisible(matched_.empty());
    // Scrolled only when the highlight moves, so a rescan leaves a list the user scrolled alone.
    const int highlighted = palette_.highlighted();
    if (highlighted != scrolledTo_ && highlighted >= 0 && highlighted < static_cast<int>(matched_.size())) {
        scrolledTo_ = highlighted;
        const QRect row = list_->rowRect(highlighted);
        scroll_->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2);
    }
    // The host placed the panel's top; it grows and shrinks downwards with the list.
    adjustSize();
}

void PaletteSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // The popover material blended within the window, as the kit draws it, in the panel's shape.
    QColor fill = controlBackgroundColor(QWidget::palette());
    fill.setAlphaF(0.98f);
    painter.fillPath(continuousRoundedRect(box, kCornerRadius), fill);
    const QColor primary = resolveColor(NamedColor::primary, QWidget::palette());
    painter.fillRect(QRectF(0, kSearchHeight, width(), 1), withOpacity(primary, 0.1));
    const double line = visibleLineWidth(0.5, devicePixelRatioF());
    painter.setPen(QPen(withOpacity(primary, 0.12), line));
    painter.drawPath(continuousRoundedBorder(box, kCornerRadius, line));
}

bool PaletteSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto items = matched_;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up: {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            if (!palette_.move(step, static_cast<int>(items.size()))) return false;
            redraw();
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            palette_.activate(items, key->isAutoRepeat());
            redraw();
            return true;
        case Qt::Key_Escape:
            actionsFor(model_).close();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PaletteSheet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shadow falls on the window under the panel; a panel drawn on its own has nothing to
    // cast it on (and Qt draws a top-level widget's own effect as nothing at all).
    if (parentWidget() && !graphicsEffect()) castShadow(this);
    field_->setFocus();
}

void PaletteSheet::castShadow(QWidget* widget) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.28f));
    shadow->setBlurRadius(2 * 40); // Qt's blur is the whole spread, twice the radius
    shadow->setOffset(0, 18);
    widget->setGraphicsEffect(shadow);
}

void addCommandPalette(WindowParts& parts) {
    parts.palette = [](std::shared_ptr<MainViewModel> model) -> QWidget* {
        return new PaletteSheet(std::move(model));
    };
}

} // namespace quaymark

#include "ui/window/inspector/phone_card.h"

#include "discovery/lan_address.h"
#include "ui/kit/widgets/clamped_label.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/inspector/card_parts.h"
#include "ui/window/parts/symbol_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <thread>

namespace quaymark {

namespace {

constexpr double kCodeSide = 92;
constexpr double kCodePadding = 6;

} // namespace

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent) {
    const int side = static_cast<int>(kCodeSide + 2 * kCodePadding);
    setFixedSize(side, side);
}

void QrCodeView::setCode(std::optional<QrCode> code) {
    code_ = std::move(code);
    setVisible(code_.has_value());
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect(), 8), Qt::white);
    if (!code_ || code_->size <= 0) return;
    // Module edges land on device pixels, so the squares stay sharp at every scale; with the
    // quiet zone the code fills the square as its drawn image would.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double dpr = devicePixelRatioF();
    const int modules = code_->size + 2 * qrQuietZone;
    const double origin = kCodePadding * dpr;
    const double side = kCodeSide * dpr;
    const auto edge = [&](int module) { return std::round(origin + side * module / modules) / dpr; };
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int y = 0; y < code_->size; ++y) {
        const double top = edge(y + qrQuietZone);
        const double bottom = edge(y + qrQuietZone + 1);
        for (int x = 0; x < code_->size; ++x) {
            if (!code_->isDark(x, y)) continue;
            const double left = edge(x + qrQuietZone);
            painter.drawRect(QRectF(left, top, edge(x + qrQuietZone + 1) - left, bottom - top));
        }
    }
}

PhoneCard::PhoneCard(const ListeningPort& port, QWidget* parent, AddressLookup lookup)
    : QWidget(parent), port_(port), lookup_(lookup ? std::move(lookup) : AddressLookup(lanIPv4Address)),
      relook_(new QTimer(this)) {
    relook_->setInterval(kRelookMilliseconds);
    connect(relook_, &QTimer::timeout, this, [this] { load(); });
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    code_ = new QrCodeView;
    code_->setVisible(false);
    row->addWidget(code_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // The texts keep together, centred beside the taller code.
    texts->addStretch(1);
    auto* title = new QHBoxLayout;
    title->setSpacing(4);
    // The symbol takes the width of its glyph, not a square's: beside the code the column is just
    // wide enough for the whole title at the inspector's usual width.
    auto* phone = new SymbolView("iphone", 12.5, NamedColor::primary);
    phone->setFixedWidth(13);
    title->addWidget(phone, 0, Qt::AlignTop);
    // A column too narrow for the whole title wraps it.
    auto* titleText = textLabel(kPhoneCardTitle, kitFont(12.5, QFont::Medium));
    titleText->setWordWrap(true);
    title->addWidget(titleText, 1);
    texts->addLayout(title);
    auto* hint = textLabel(kPhoneCardHint, kitFont(11), NamedColor::secondary);
    hint->setWordWrap(true);
    texts->addWidget(hint);
    // Beside the code in a narrow column the address wraps rather than widen the card.
    urlLabel_ = styleLabel(new ClampedLabel(2), kitFont(11, QFont::Normal, FontDesign::monospaced));
    texts->addWidget(urlLabel_);
    texts->addStretch(1);
    row->addLayout(texts, 1);

    placeCard(this, content, 12, 12);
    // Nothing at all until an address is known.
    setVisible(false);
    load();
    watchColumn();
}

void PhoneCard::watchColumn() {
    if (column_) column_->removeEventFilter(this);
    column_ = parentWidget();
    if (column_) column_->installEventFilter(this);
    if (column_ && column_->isVisible())
        relook_->start();
    else
        relook_->stop();
}

bool PhoneCard::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) watchColumn();
    return QWidget::event(event);
}

bool PhoneCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == column_ && event->type() == QEvent::Show) {
        if (hiddenSinceLoad_) load();
        relook_->start();
    } else if (watched == column_ && event->type() == QEvent::Hide) {
        relook_->stop();
        hiddenSinceLoad_ = true;
    }
    return QWidget::eventFilter(watched, event);
}

void PhoneCard::setPort(const ListeningPort& port) {
    const bool another = port.port != port_.port;
    port_ = port;
    if (another) load();
}

void PhoneCard::load() {
    hiddenSinceLoad_ = false;
    const uint64_t ticket = loads_.begin();
    // The look-up cannot be stopped; its answer comes back to the main thread, and only when the
    // card is still there and no newer look-up has started.
    QPointer<PhoneCard> card(this);
    std::thread([card, ticket, lookup = lookup_, number = port_.port] {
        auto url = phoneURL(lookup(), number);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app,
            [card, ticket, url = std::move(url)] {
                if (card) card->apply(ticket, url);
            },
            Qt::QueuedConnection);
    }).detach();
}

void PhoneCard::apply(uint64_t ticket, std::optional<std::string> url) {
    if (!loads_.accepts(ticket)) return;
    if (applied_ && url == url_) return emit loaded();
    applied_ = true;
    url_ = std::move(url);
    // A code that cannot be made leaves the texts without it.
    code_->setCode(url_ ? qrCode(*url_) : std::nullopt);
    urlLabel_->setText(QString::fromStdString(url_.value_or("")));
    setVisible(url_.has_value());
    emit loaded();
}

} // namespace quaymark

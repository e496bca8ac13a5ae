/*
 * Builds the view shown when the list is empty: a centred faded symbol, a wrapped plain-text
 * message in a muted colour and, when the state asks for it, a flat link-styled button that calls
 * the given callback. The symbol widget keeps its name and repaints itself from it on each paint
 * event.
 */
#include "ui/menubar/empty_state_view.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/symbol_painter.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace quaymark {

namespace {

constexpr double kSymbolSize = 26;

class SymbolImage : public QWidget {
  public:
    explicit SymbolImage(std::string name) : name_(std::move(name)) {
        setObjectName("emptySymbol");
        setProperty("symbolName", QString::fromStdString(name_));
        // The widget is larger than the symbol, int(26 * 1.3) = 33 pixels square, leaving room
        // around the drawn symbol.
        setFixedSize(int(kSymbolSize * 1.3), int(kSymbolSize * 1.3));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn in the window text colour at 30% opacity, so it follows the palette.
        drawSymbol(painter, name_, QRectF(rect()), kSymbolSize,
                   withOpacity(palette().color(QPalette::WindowText), 0.3));
    }

  private:
    std::string name_;
};

QColor secondary(const QPalette& palette) {
    return withOpacity(palette.color(QPalette::WindowText), 0.55);
}

} // namespace

EmptyStateView::EmptyStateView(const EmptyState& state, std::function<void()> showSystemProcesses,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName("emptyState");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(8);
    column->addWidget(new SymbolImage(state.symbol), 0, Qt::AlignHCenter);

    auto* message = new QLabel(QString::fromStdString(state.message));
    message->setObjectName("emptyMessage");
    // Plain text, so the message is never read as rich text markup.
    message->setTextFormat(Qt::PlainText);
    message->setFont(kitFont(13, QFont::Medium));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QPalette p = message->palette();
    // Taken from this view's palette, not the label's, at 55% opacity.
    p.setColor(QPalette::WindowText, secondary(palette()));
    message->setPalette(p);
    column->addWidget(message);

    if (state.showsSystemProcessesLink) {
        auto* link = new QPushButton(QStringLiteral("Show system processes"));
        link->setObjectName("showSystemProcesses");
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(kitFont(11));
        QPalette lp = link->palette();
        lp.setColor(QPalette::ButtonText, palette().color(QPalette::Link));
        link->setPalette(lp);
        link->setStyleSheet("QPushButton { border: none; background: transparent; padding: 0; }");
        // The callback is copied into the lambda, and the connection ends when this view is
        // destroyed.
        connect(link, &QPushButton::clicked, this, [showSystemProcesses] { showSystemProcesses(); });
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
}

} // namespace quaymark

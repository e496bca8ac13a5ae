/*
 * Builds the panel's centred empty-state column: a faint symbol, a word-wrapped message, and, only
 * when the state asks for it, a link that calls the supplied callback. The private symbol widget
 * paints the named symbol at 26 points, tinted with the palette's primary colour at 30% opacity,
 * inside a fixed square a little larger than the symbol.
 */
#include "ui/menubar/panel_empty_state.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"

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
        // The square is 1.3 times the symbol: int(26 * 1.3) = int(33.8) = 33 pixels a side, so the
        // 26-point symbol has room around it.
        setFixedSize(int(kSymbolSize * 1.3), int(kSymbolSize * 1.3));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved from the widget's palette at each paint, so it follows a palette
        // change without rebuilding the widget.
        drawSymbol(painter, name_, QRectF(rect()), kSymbolSize,
                   withOpacity(resolveColor(NamedColor::primary, palette()), 0.3));
    }

  private:
    std::string name_;
};

} // namespace

PanelEmptyState::PanelEmptyState(const EmptyState& state, std::function<void()> showSystemProcesses,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName("emptyState");
    auto* column = new QVBoxLayout(this);
    // The 36-pixel margins above and below give the short column the height that stands in for the
    // list.
    column->setContentsMargins(0, 36, 0, 36);
    column->setSpacing(8);
    column->addWidget(new SymbolImage(state.symbol), 0, Qt::AlignHCenter);

    auto* message =
        textLabel(QString::fromStdString(state.message), kitFont(13, QFont::Medium), NamedColor::secondary);
    message->setObjectName("emptyMessage");
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    column->addWidget(message);

    // Only states that set this flag get the link; a search with no matches gets just the symbol
    // and the message.
    if (state.showsSystemProcessesLink) {
        auto* link = new LinkButton(QStringLiteral("Show system processes"), NamedColor::accent);
        link->setObjectName("showSystemProcesses");
        link->setFont(kitFont(11));
        // The lambda holds its own copy of the callback, so the link keeps working after the
        // constructor's argument is gone.
        connect(link, &QPushButton::clicked, this, [showSystemProcesses] { showSystemProcesses(); });
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
}

} // namespace quaymark

/*
 * Shows a port's log tail in the inspector: a header with the source name, pause and open buttons,
 * a notice card offering a restart to capture logs, and a dark pane of tinted lines. A model built
 * from the store and port supplies both the view state and the LogTail; refresh() copies its state
 * into the widgets, while showLines() rebuilds the pane from the tail's lines. Observers on the
 * tail's text, pause flag and source, and on the store's ports, drive these two. Non-spontaneous
 * show and hide events tell the model the block appeared or disappeared.
 */
#include "ui/window/inspector/logs_block.h"

#include "store/log_tail.h"
#include "store/port_store.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/rounded_fill.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/inspector/card_parts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quaymark {

namespace {

constexpr int kPaneHeight = 240;

} // namespace

LogsBlock::LogsBlock(PortStore& store, const ListeningPort& port, QWidget* parent)
    : QWidget(parent), model_(store, port) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(textLabel(kLogsTitle, kitFont(11.5, QFont::DemiBold), NamedColor::secondary));
    sourceLabel_ = textLabel(QString(), kitFont(10.5), NamedColor::secondary);
    // Takes the free width and elides its middle in it.
    sourceLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sourceLabel_->setMinimumWidth(0);
    // The filter re-elides the source name whenever the label is resized, since its width is only
    // known after layout.
    sourceLabel_->installEventFilter(this);
    header->addWidget(sourceLabel_, 1);
    pause_ = new IconButton("Pause", "pause.fill", NamedColor::secondary, [this] { model_.togglePause(); });
    header->addWidget(pause_);
    open_ = new IconButton(kOpenLogFile, "arrow.up.forward.app", NamedColor::secondary,
                           [this] { model_.openInConsole(); });
    header->addWidget(open_);
    column->addLayout(header);

    auto* noticeContent = new QWidget;
    auto* noticeColumn = new QVBoxLayout(noticeContent);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(8);
    auto* noticeText = textLabel(kLogsNotice, kitFont(11.5), NamedColor::secondary);
    noticeText->setWordWrap(true);
    noticeColumn->addWidget(noticeText);
    restart_ = new QPushButton(kRestartToCaptureLogs);
    restart_->setFont(kitFont(11));
    restart_->setAutoDefault(false);
    connect(restart_, &QPushButton::clicked, this, [this] { model_.restart(); });
    noticeColumn->addWidget(restart_, 0, Qt::AlignLeft);
    notice_ = card(noticeContent, 10, 10);
    column->addWidget(notice_);

    pane_ = new RoundedFill(10, QColor::fromRgbF(0.09, 0.09, 0.09)); // dark in either look
    pane_->setFixedHeight(kPaneHeight);
    auto* paneLayout = new QVBoxLayout(pane_);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    output_ = new QPlainTextEdit;
    output_->setReadOnly(true);
    output_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    output_->setFrameShape(QFrame::NoFrame);
    output_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    output_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt drops the oldest blocks past this count, so the pane never holds more than
    // LogTail::displayedLines lines.
    output_->setMaximumBlockCount(static_cast<int>(LogTail::displayedLines));
    output_->setFont(kitFont(10.5, QFont::Normal, FontDesign::monospaced));
    output_->document()->setDocumentMargin(10);
    // With no background and a transparent base, the pane's own dark rounded fill shows through
    // the text.
    output_->viewport()->setAutoFillBackground(false);
    QPalette seeThrough = output_->palette();
    seeThrough.setColor(QPalette::Base, Qt::transparent);
    output_->setPalette(seeThrough);
    paneLayout->addWidget(output_);
    // The placeholder is a child of the pane outside its layout; the pane's resize events, caught
    // by the filter, keep it covering the pane.
    placeholder_ = new QLabel(pane_);
    placeholder_->setTextFormat(Qt::PlainText);
    placeholder_->setFont(kitFont(11, QFont::Normal, FontDesign::monospaced));
    placeholder_->setAlignment(Qt::AlignCenter);
    // Mouse events pass through to the text below, so selection still works under the placeholder.
    placeholder_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette faint = placeholder_->palette();
    faint.setColor(QPalette::WindowText, QColor(255, 255, 255, 102));
    placeholder_->setPalette(faint);
    pane_->installEventFilter(this);
    column->addWidget(pane_);

    LogTail& tail = model_.tail();
    // Only a text change rebuilds the lines; the pause flag and source change just the header and
    // notice.
    subscriptions_.push_back(tail.text.observe([this] {
        refresh();
        showLines();
    }));
    subscriptions_.push_back(tail.isPaused.observe([this] { refresh(); }));
    subscriptions_.push_back(tail.source.observe([this] { refresh(); }));
    // A scan may follow a restart that created the log file.
    subscriptions_.push_back(store.ports.observe([this] {
        model_.evaluate();
        refresh();
    }));
    refresh();
    showLines();
}

LogsBlock::~LogsBlock() = default;

// Only the state is refreshed; the lines shown stay until the tail's text next changes.
void LogsBlock::setPort(const ListeningPort& port) {
    model_.setPort(port);
    refresh();
}

void LogsBlock::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A window being restored is no new appearance.
    if (event->spontaneous()) return;
    model_.appear();
    refresh();
    scrollToNewest();
}

void LogsBlock::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // By the same rule, minimizing the window does not count as the block disappearing.
    if (event->spontaneous()) return;
    model_.disappear();
}

bool LogsBlock::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // Elides from the full source text each time, never from what the label already shows.
        if (watched == sourceLabel_)
            sourceLabel_->setText(
                sourceLabel_->fontMetrics().elidedText(sourceText_, Qt::ElideMiddle, sourceLabel_->width()));
        else if (watched == pane_)
            placeholder_->setGeometry(pane_->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void LogsBlock::refresh() {
    state_ = model_.state();
    // The full text is kept apart from the elided label text and also serves as the tooltip.
    sourceText_ = QString::fromStdString(state_.sourceLabel.value_or(""));
    sourceLabel_->setVisible(state_.sourceLabel.has_value());
    sourceLabel_->setToolTip(plainToolTip(sourceText_));
    sourceLabel_->setText(sourceLabel_->fontMetrics().elidedText(sourceText_, Qt::ElideMiddle,
                                                                 std::max(0, sourceLabel_->width())));
    pause_->setVisible(state_.sourceLabel.has_value());
    const QString pauseTitle = QString::fromStdString(state_.pauseTitle);
    pause_->setToolTip(plainToolTip(pauseTitle));
    pause_->setAccessibleName(pauseTitle);
    // The symbol is replaced only when it differs, so a refresh with the same pause state does not
    // reset the button's icon.
    if (pause_->symbolName().toStdString() != state_.pauseSymbol) pause_->setSystemImage(state_.pauseSymbol);
    open_->setVisible(state_.opensInConsole);
    notice_->setVisible(state_.showsNotice);
    restart_->setVisible(state_.offersRestart);
    // The notice and the pane never show together: either the notice with its restart offer or the
    // log pane.
    pane_->setVisible(!state_.showsNotice);
    placeholder_->setText(QString::fromStdString(state_.placeholder.value_or("")));
    placeholder_->setVisible(state_.placeholder.has_value());
}

void LogsBlock::showLines() {
    // Rebuilt only when the text changed, so a pane the user scrolled stays while the log is idle.
    output_->clear();
    QTextCursor cursor(output_->document());
    QTextBlockFormat block;
    block.setBottomMargin(1);
    bool first = true;
    for (const std::string& line : model_.tail().lines()) {
        // A block is inserted between lines only, so the document never starts with an empty line.
        if (!first) cursor.insertBlock();
        first = false;
        cursor.setBlockFormat(block);
        QTextCharFormat format;
        // Each line's colour and shown text are derived from the raw line, so tinting and display
        // text stay separate.
        format.setForeground(toQColor(logLineTint(line)));
        cursor.insertText(QString::fromStdString(logRowText(line)), format);
    }
    // After each rebuild the pane lands on the newest line, whatever the user had scrolled to
    // before.
    scrollToNewest();
}

void LogsBlock::scrollToNewest() {
    QScrollBar* bar = output_->verticalScrollBar();
    bar->setValue(bar->maximum());
}

} // namespace quaymark

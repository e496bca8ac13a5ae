#pragma once

#include "async/observed.h"
#include "discovery/listening_port.h"
#include "ui/window/inspector/logs_block_model.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quaymark {

class CardFrame;
class IconButton;
class PortStore;

// The live output of the process behind a port, followed through a log tail of the block's own:
// a dark monospaced pane kept at its newest line, or a notice when no output can be read.
class LogsBlock : public QWidget {
    Q_OBJECT
  public:
    explicit LogsBlock(PortStore& store, const ListeningPort& port, QWidget* parent = nullptr);
    ~LogsBlock() override;

    // The same row's record after a scan.
    void setPort(const ListeningPort& port);

    LogsBlockModel& model() { return model_; }
    QLabel* sourceLabel() const { return sourceLabel_; }
    IconButton* pauseButton() const { return pause_; }
    IconButton* openButton() const { return open_; }
    CardFrame* notice() const { return notice_; }
    QPushButton* restartButton() const { return restart_; }
    QPlainTextEdit* output() const { return output_; }
    QWidget* pane() const { return pane_; }
    QLabel* placeholder() const { return placeholder_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void showLines();
    void scrollToNewest();

    LogsBlockModel model_;
    LogsBlockState state_;
    QLabel* sourceLabel_;
    QString sourceText_;
    IconButton* pause_;
    IconButton* open_;
    CardFrame* notice_;
    QPushButton* restart_;
    QWidget* pane_;
    QPlainTextEdit* output_;
    QLabel* placeholder_;
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

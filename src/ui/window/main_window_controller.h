#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace quaymark {

class Executor;
class PortStore;

// The main window's controller: keeps the store, builds the window on first use, and tells the
// store while the window is shown.
class MainWindowController : public QObject {
    Q_OBJECT
  public:
    MainWindowController(Executor& executor, std::shared_ptr<PortStore> store);
    ~MainWindowController() override;

    // Builds the window on first use and brings it to the front; refreshes when it was hidden.
    void show();
    QWidget* window() const { return window_; }

  signals:
    // The window was built; commands that work from it are added here.
    void windowBuilt(QWidget* window);

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    Executor& executor_;
    std::shared_ptr<PortStore> store_;
    QPointer<QWidget> window_;
};

} // namespace quaymark

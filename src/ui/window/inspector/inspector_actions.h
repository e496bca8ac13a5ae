#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QPushButton;
class QToolButton;
class QMenu;
class QProgressBar;

namespace quaymark {

class PortInspectorModel;
class SymbolReplace;
class SwitchToggle;
class IconButton;
class ElidedLabel;

// Open in the browser, copy the URL or address, restart, and the port's full menu.
class InspectorActionsBlock : public QWidget {
    Q_OBJECT
  public:
    explicit InspectorActionsBlock(std::shared_ptr<PortInspectorModel> model, QWidget* parent = nullptr);
    void refresh();
    QPushButton* openButton() const { return open_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* restartButton() const { return restart_; }
    QToolButton* moreButton() const { return more_; }
    SymbolReplace* copySymbol() const { return copySymbol_; }

  private:
    std::shared_ptr<PortInspectorModel> model_;
    QPushButton* open_;
    QPushButton* copy_;
    SymbolReplace* copySymbol_; // "Copied" swaps its symbol in on the copy spring
    QPushButton* restart_;
    QToolButton* more_;
    QMenu* menu_;
};

// Watch the port: the switch shows the store's watched set and every press toggles it once.
class InspectorNotifyCard : public QWidget {
    Q_OBJECT
  public:
    explicit InspectorNotifyCard(std::shared_ptr<PortInspectorModel> model, QWidget* parent = nullptr);
    void refresh();
    SwitchToggle* toggle() const { return toggle_; }

  private:
    std::shared_ptr<PortInspectorModel> model_;
    QLabel* detail_;
    SwitchToggle* toggle_;
};

// Share the port through a tunnel tool; the state is read from the store on every refresh.
class InspectorShareCard : public QWidget {
    Q_OBJECT
  public:
    explicit InspectorShareCard(std::shared_ptr<PortInspectorModel> model, QWidget* parent = nullptr);
    void refresh();
    // The URL, the starting line or the hint, whichever shows.
    QString stateText() const;
    QPushButton* actionButton() const { return action_; }
    IconButton* copyURLButton() const { return copyURL_; }

  private:
    std::shared_ptr<PortInspectorModel> model_;
    QWidget* sharedRow_;
    ElidedLabel* url_;
    std::optional<std::string> shownUrl_; // a new public address eases in over the old
    IconButton* copyURL_;
    QWidget* startingRow_;
    QProgressBar* progress_;
    QLabel* starting_;
    QLabel* hint_;
    QPushButton* action_;
};

// The two-press stop button, drawn whole: red on a faint red, or white on red while armed.
class InspectorKillButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(bool armed READ isArmed)
  public:
    explicit InspectorKillButton(std::shared_ptr<PortInspectorModel> model, QWidget* parent = nullptr);
    void refresh();
    QString symbolName() const { return symbol_; }
    bool isArmed() const { return armed_; }
    QSize sizeHint() const override;
    SymbolReplace* symbolReplace() const { return replace_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::shared_ptr<PortInspectorModel> model_;
    QString symbol_;
    bool armed_ = false;
    SymbolReplace* replace_; // arming swaps the symbol on the arm spring
};

} // namespace quaymark

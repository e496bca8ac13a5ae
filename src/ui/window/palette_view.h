#pragma once

#include "async/observed.h"
#include "ui/window/palette_model.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace quaymark {

class MainViewModel;

// The command palette's panel: the search field over the matched commands.
class PaletteView : public QWidget {
    Q_OBJECT
  public:
    explicit PaletteView(std::shared_ptr<MainViewModel> model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return field_; }
    QListWidget* list() const { return list_; }
    QLabel* noMatches() const { return none_; }
    const PaletteModel& palette() const { return palette_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void redraw();

    std::shared_ptr<MainViewModel> model_;
    PaletteModel palette_;
    std::vector<PaletteModel::Item> matched_;
    QLineEdit* field_;
    QListWidget* list_;
    QLabel* none_;
    std::vector<Subscription> subscriptions_;
};

// Makes the window's palette layer hold a fresh PaletteView on each opening.
void installCommandPalette();

} // namespace quaymark

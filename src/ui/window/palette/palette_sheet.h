#pragma once

#include "async/observed.h"
#include "ui/window/palette/palette_model.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QScrollArea;

namespace quaymark {

struct WindowParts;
class MainViewModel;
class PaletteList;

// The command palette's panel: the search row with its esc cap, a divider and the matched commands
// (or "No matching commands"), on a rounded popover backdrop with a soft shadow. 580 wide and as
// tall as its content; made anew on each opening.
class PaletteSheet : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 580;
    static constexpr int kSearchHeight = 52;
    static constexpr int kMaxListHeight = 360;
    static constexpr double kCornerRadius = 16;

    explicit PaletteSheet(std::shared_ptr<MainViewModel> model, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return field_; }
    PaletteList* list() const { return list_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QLabel* noMatches() const { return none_; }
    const PaletteModel& palette() const { return palette_; }
    // The panel's shadow on the window, as its own graphics effect.
    static void castShadow(QWidget* widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void redraw();

    std::shared_ptr<MainViewModel> model_;
    PaletteModel palette_;
    std::vector<PaletteModel::Item> matched_;
    QLineEdit* field_;
    QScrollArea* scroll_;
    PaletteList* list_;
    QLabel* none_;
    int scrolledTo_ = -1; // the highlight the list was last scrolled to
    std::vector<Subscription> subscriptions_;
};

// Makes the window's palette layer hold a fresh PaletteSheet on each opening.
void addCommandPalette(WindowParts& parts);

} // namespace quaymark

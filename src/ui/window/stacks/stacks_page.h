#pragma once

#include "async/observed.h"
#include "store/stack.h"
#include "ui/kit/timed_state.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/window/stacks/stacks_model.h"

#include <QWidget>

#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace quaymark {

class EmptyPage;
class ListMotion;
struct WindowParts;
class PortStore;

// One stack on its lifted card: its ring and running line, the start button, its commands with
// their running marks, its folder and the two-press delete.
class StackCard : public QWidget {
    Q_OBJECT
  public:
    StackCard(std::shared_ptr<PortStore> store, QWidget* parent = nullptr);
    void display(const Stack& stack, const std::unordered_set<Stack::Command>& running);

    QString runningLine() const;
    QPushButton* startButton() const { return start_; }
    QPushButton* deleteButton() const { return delete_; }

  private:
    void deleteTapped();

    std::shared_ptr<PortStore> store_;
    Stack stack_;
    TwoPress confirmDelete_;
    class StackRing* ring_;
    QLabel* name_;
    class RollingNumber* runningCount_; // rolls to the new number as commands start and stop
    QLabel* line_;                      // the rest of the running line
    QPushButton* start_;
    QWidget* commands_;
    QVBoxLayout* commandRows_;
    std::vector<StacksModel::CommandRow> shownRows_; // rebuilt only when they change, not every scan
    QWidget* folderRow_;
    class ElidedLabel* folder_;
    QPushButton* delete_;
};

// A compact stack row with a start button, for the Overview. Shows no running state.
class StackQuickRow : public QWidget {
    Q_OBJECT
  public:
    StackQuickRow(std::shared_ptr<PortStore> store, Stack stack, QWidget* parent = nullptr);
    const Stack& stack() const { return stack_; }
    QString countLine() const;
    class IconButton* startButton() const {
        return start_;
    }

  private:
    Stack stack_;
    QLabel* count_;
    class IconButton* start_;
};

// The Stacks page: "No stacks yet" with its button, or the header over a grid of stack cards that
// follows every scan.
class StacksPage : public QWidget {
    Q_OBJECT
  public:
    explicit StacksPage(std::shared_ptr<PortStore> store, QWidget* parent = nullptr);
    std::vector<StackCard*> cards() const;

  private:
    void refresh();
    void newFromFolder();

    std::shared_ptr<PortStore> store_;
    QStackedLayout* modes_;
    EmptyPage* emptyPage_ = nullptr;
    QVBoxLayout* column_;
    class AdaptiveGrid* grid_ = nullptr;
    KeyedViews<StackCard> cards_;
    ListMotion* reflow_; // the cards left move into the place of a deleted one
    class WhenShown* updates_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

// Gives the window's parts the Stacks page.
void addStacksPage(WindowParts& parts);

} // namespace quaymark

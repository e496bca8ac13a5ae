#pragma once

#include "async/observed.h"
#include "ui/menubar/port_list_model.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quaymark {

class Executor;
class PanelFooter;
class PortStore;

// The panel's content: its blocks from top to bottom, and the view state they share. Built once
// with the panel; it lives as long as the panel.
class PortListView : public QWidget {
    Q_OBJECT
  public:
    PortListView(Executor& executor, std::shared_ptr<PortStore> store, QWidget* parent = nullptr);
    ~PortListView() override;

    const PortListState& state() const { return state_; }
    // The footer shares the list's state; it replaces the empty footer row.
    PortListState& sharedState() { return state_; }
    void setFooter(PanelFooter* footer);
    PanelFooter* footer() const { return footer_; }
    QLineEdit* searchField() const { return search_; }

  private:
    void rebuild();
    void menuOpenChanged(bool open);
    QWidget* makeEmptyState();
    QWidget* makeList();

    Executor& executor_;
    std::shared_ptr<PortStore> store_;
    PortListState state_;
    QLineEdit* search_ = nullptr;
    QVBoxLayout* middle_ = nullptr; // holds the list or the empty state
    QWidget* current_ = nullptr;
    QWidget* footerRow_ = nullptr;
    PanelFooter* footer_ = nullptr;
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

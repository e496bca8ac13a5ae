#pragma once

#include "async/observed.h"
#include "ui/window/main_view_model.h"
#include "ui/window/ports_page_model.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QStackedLayout;

namespace quaymark {

class EmptyPage;

// One row of the ports list: its title lines and port, and the copy and stop buttons that show
// while it is hovered, armed or copied. Kept across scans while its id stays.
class PortRowView : public QWidget {
    Q_OBJECT
  public:
    PortRowView(std::shared_ptr<PortsPageModel> page, RowEntry entry, QWidget* parent = nullptr);

    const RowEntry& entry() const { return entry_; }
    void setEntry(RowEntry entry);
    // Follows the page's hovered, armed, copied and selected ids.
    void refreshState();
    // Follows the store's health, watched ports and tunnels for this row.
    void refreshStatus();
    QString titleText() const;
    QString chipText() const;
    bool actionsShown() const;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    std::shared_ptr<PortsPageModel> page_;
    RowEntry entry_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* port_;
    QLabel* badges_;
    QLabel* chip_;
    QWidget* actions_;
    QWidget* copy_;
    QWidget* stop_;
};

// The list of listening ports in sections, with the inspector column. Rows are matched by id on
// every scan, so a kept row keeps its widget and with it hover, focus and scroll position.
class PortsView : public QWidget {
    Q_OBJECT
  public:
    explicit PortsView(std::shared_ptr<MainViewModel> model, QWidget* parent = nullptr);
    ~PortsView() override;

    PortsPageModel& page() const { return *page_; }
    PortRowView* rowView(const std::string& id) const;
    // The header count shown for a section, or -1 when the section is not listed.
    int sectionCount(PortGroup group) const;
    bool showsEmptyPage() const;
    bool showsNoSelection() const;
    // Row widgets built since the page was made.
    int rowsBuilt() const { return rowsBuilt_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void reload();
    void layoutRows();
    void refreshStates();
    void refreshInspector();
    void scrollToSelection();

    std::shared_ptr<MainViewModel> model_;
    std::shared_ptr<PortsPageModel> page_;
    std::vector<Subscription> subscriptions_;
    QStackedLayout* stack_;
    EmptyPage* empty_;
    QScrollArea* scroll_;
    QWidget* listContent_;
    QVBoxLayout* listLayout_;
    QWidget* inspector_;
    EmptyPage* noSelection_;
    std::map<std::string, PortRowView*> rows_;
    std::map<int, QLabel*> headers_; // by PortGroup::Case
    std::map<int, QLabel*> counts_;
    int rowsBuilt_ = 0;
};

// Makes the ports pages (all ports, watched and section pages) PortsView.
void installPortsPage();

} // namespace quaymark

#pragma once

#include "async/observed.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/kit/widgets/near_rows.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/ports/ports_page_model.h"

#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QStackedLayout;
class QVariantAnimation;

namespace quaymark {

struct WindowParts;
class EmptyPage;
class PortInspector;
class WhenShown;

class PortRow;
class RollingNumber;
class SymbolView;

// A section's header: its symbol, its upper-cased title and its row count, on the window's colour
// so that rows passing under it while it is pinned stay hidden.
class SectionHeader : public QWidget {
    Q_OBJECT
  public:
    explicit SectionHeader(PortGroup group, QWidget* parent = nullptr);
    void setCount(size_t count);
    int count() const { return count_; }
    QString symbolName() const;
    QString title() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    SymbolView* symbol_;
    QLabel* title_;
    RollingNumber* countLabel_;
    int count_ = -1;
};

// The list of listening ports in sections, with the inspector column. Rows are matched by id on
// every scan, so a kept row keeps its widget and with it hover, focus and scroll position.
class PortsPage : public QWidget {
    Q_OBJECT
  public:
    explicit PortsPage(std::shared_ptr<MainViewModel> model, QWidget* parent = nullptr);
    ~PortsPage() override;

    PortsPageModel& page() const { return *page_; }
    // The row's widget, built now if a stand-in held its place; null when it is not listed.
    PortRow* rowView(const RowId& id) const;
    // The selection's highlight, under the selected row while it is listed.
    QWidget* selectionHighlight() const { return highlight_; }
    // The header of a listed section, else null.
    SectionHeader* sectionHeader(PortGroup group) const;
    QScrollArea* scrollArea() const { return scroll_; }
    // The header count shown for a section, or -1 when the section is not listed.
    int sectionCount(PortGroup group) const;
    bool showsEmptyPage() const;
    bool showsNoSelection() const;
    QWidget* inspectorColumn() const { return inspector_; }
    // The selected row's inspector, else null.
    PortInspector* inspector() const;
    // "Inspector": shows and hides the inspector column; the window puts it in its toolbar.
    QAction* inspectorToggle() const { return inspectorToggle_; }
    // Row widgets built since the page was made: only the rows that came near the shown part.
    int rowsBuilt() const { return rowsBuilt_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Opens the selected row's menu (the Menu key, Shift+F10); false without a selected row.
    bool popUpSelectedMenu();
    void reload();
    void layoutRows();
    // The row's widget if it is built, else null (a stand-in holds its place).
    PortRow* builtRow(const RowId& id) const;
    // Marks every row as behind the store and brings the ones near the shown part up to date.
    void refreshRows();
    // Builds the rows and brings those behind the store up to date that are seen, or nearly; the
    // others wait until they scroll or move into view.
    void refreshSeenRows();
    // Whether a place this far down the list is seen, or within a screen of what is.
    bool nearlySeen(int y) const;
    void refreshStates();
    void refreshInspector();
    void scrollToSelection();
    // Keeps the header of the section under the list's top edge pinned there.
    void pinHeaders();
    // Puts the selection's highlight under the selected row, gliding there from the old one.
    void placeHighlight(bool glide);
    // A row leaving the list leaves a picture of itself, which shrinks and fades where it was
    // while its place closes.
    void leaveInPicture(PortRow* row);
    // A row that shows up after the first scan fades in.
    static void fadeIn(PortRow* row);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<MainViewModel> model_;
    std::shared_ptr<PortsPageModel> page_;
    std::vector<Subscription> subscriptions_;
    QStackedLayout* stack_;
    EmptyPage* empty_;
    QScrollArea* scroll_;
    QWidget* listContent_;
    QVBoxLayout* listLayout_;
    QWidget* inspector_;
    QAction* inspectorToggle_;
    EmptyPage* noSelection_;
    std::unique_ptr<NearRows> rows_;
    std::vector<PortRow*>* arriving_ = nullptr; // rows built by the update under way
    KeyedViews<PortInspector> inspectorView_;   // the selected row's, if any
    WhenShown* reload_;
    WhenShown* texts_ = nullptr;
    WhenShown* states_;
    // By PortGroup: the header, and the place it takes in the list while not pinned.
    std::map<int, SectionHeader*> headers_;
    std::map<int, QWidget*> headerSlots_;
    std::vector<QWidget*> order_; // the list layout's widgets, in order
    // Where each row (or its stand-in) goes down the list: headers and rows have fixed heights.
    std::unordered_map<const QWidget*, int> places_;
    std::set<RowId> marked_; // the rows hovered, armed, copied or selected, as last shown
    int rowsBuilt_ = 0;
    bool populated_ = false;
    bool laidOut_ = false; // the list is laid out for page_->groups
    QVariantAnimation* scrolling_;
    QWidget* highlight_;
    QVariantAnimation* gliding_;
    QWidget* highlighted_ = nullptr; // where the highlight's row is: the row or its stand-in
};

// Makes the ports pages (all ports, watched and section pages) PortsPage.
void addPortsPage(WindowParts& parts);

} // namespace quaymark

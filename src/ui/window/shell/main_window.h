#pragma once

#include "async/observed.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/window_parts.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QVariantAnimation;

namespace quaymark {

class ErrorBannerModel;
class ErrorBanner;
class PaletteTransition;
class WhenShown;
class SidebarPane;

// The main window's root view: toolbar with search, the sidebar and the page of the current item,
// the palette layer, the welcome sheet and the error banner. Built once; it keeps its model, so
// page, search and selection survive closing and reopening.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kMinimumWidth = 900;
    static constexpr int kMinimumHeight = 580;

    // parts: its pages, palette and welcome sheet. hotKeyCaps: the global hot key's keys.
    // welcomeSeen: records that the welcome sheet went away.
    MainWindow(std::shared_ptr<PortStore> store, std::shared_ptr<MainViewModel> model, WindowParts parts,
               std::function<QStringList()> hotKeyCaps, std::function<void()> welcomeSeen,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    MainViewModel& model() const { return *model_; }
    SidebarPane* sidebar() const { return sidebar_; }
    QWidget* page() const { return page_; }
    QWidget* paletteLayer() const { return paletteLayer_; }
    QWidget* paletteBackdrop() const { return backdrop_; }
    // The open palette, else null.
    QWidget* paletteSheet() const { return palette_; }
    // The palette's way in and out, shown while it runs.
    PaletteTransition* paletteTransition() const { return paletteMotion_; }
    ErrorBanner* banner() const { return banner_; }
    QLineEdit* searchField() const { return search_; }
    QAction* sidebarToggle() const { return sidebarToggle_; }
    // Folds the sidebar away and opens it again.
    QVariantAnimation* sidebarMotion() const { return sidebarMotion_; }
    QToolBar* toolbar() const { return toolbar_; }
    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* moreButton() const { return more_; }
    QMenu* moreMenu() const { return moreMenu_; }
    QString subtitle() const;
    QDialog* welcomeSheet() const { return welcome_; }

    // The settings link in the sidebar's footer.
    void setOpenSettings(std::function<void()> open);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab runs as the window reads: the toolbar, the sidebar, the page (its list, then its
    // inspector), the banner; within the open palette, round the palette.
    bool focusNextPrevChild(bool next) override;

  private:
    void buildToolbar();
    void updateTexts();
    void updatePage();
    // The keys go to the page: to its list, else to the page itself.
    void focusPage();
    void updatePalette();
    void updateSidebar();
    // The sidebar at its final width (or gone), with its usual width limits.
    void landSidebar();
    void placeSidebar(int width);
    void placeSplit(int sidebarWidth);
    void updateRefresh();
    void turnRefreshSymbol(double angle);
    void showWelcomeSheet();
    void placeLayers();
    // Where the open palette sits: centred, 70 below the toolbar (the backdrop alone covers that).
    QRect paletteRect() const;
    void paletteLanded();

    std::shared_ptr<PortStore> store_;
    std::shared_ptr<MainViewModel> model_;
    WindowParts parts_;
    std::shared_ptr<ErrorBannerModel> bannerModel_;
    std::function<void()> welcomeSeen_;
    QSplitter* split_ = nullptr;
    SidebarPane* sidebar_ = nullptr;
    QWidget* pageHost_ = nullptr;
    QWidget* page_ = nullptr;
    std::optional<PageKind> pageKind_;
    QWidget* paletteLayer_ = nullptr;
    QWidget* backdrop_ = nullptr;
    QWidget* palette_ = nullptr;
    QPointer<QWidget> beforePalette_; // had the keys when the palette opened
    PaletteTransition* paletteMotion_ = nullptr;
    ErrorBanner* banner_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLineEdit* search_ = nullptr;
    QAction* sidebarToggle_ = nullptr;
    QToolButton* more_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QAction* showSystem_ = nullptr;
    QToolButton* refresh_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QVariantAnimation* spin_ = nullptr;
    QVariantAnimation* unspin_ = nullptr;
    WhenShown* texts_ = nullptr;
    QVariantAnimation* sidebarMotion_ = nullptr;
    int sidebarWidth_ = 230; // the width the sidebar opens to
    QDialog* welcome_ = nullptr;
    std::string downQuery_; // the query when Down last went from the search field to the list
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

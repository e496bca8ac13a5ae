#include "ui/window/shell/main_window.h"

#include "store/port_store.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/tab_order.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/palette/palette_transition.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/error_banner_model.h"
#include "ui/window/shell/sidebar_pane.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <utility>

#include <algorithm>

namespace quaymark {

namespace {

// Runs an action once, the first time a window is on screen.
class WhenExposed : public QObject {
  public:
    WhenExposed(QWindow* window, std::function<void()> action)
        : QObject(window), window_(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed() && action_) {
            auto action = std::exchange(action_, nullptr);
            deleteLater();
            action();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWindow* window_;
    std::function<void()> action_;
};

constexpr int kSidebarMinWidth = 210;
constexpr int kSidebarMaxWidth = 300;
constexpr Spring kSidebarSpring{0.35, 0.86};
constexpr Spring kUnspinSpring{0.55, 1.0}; // the desktop's usual settling

QIcon toolbarIcon(const std::string& name, double angle = 0) {
    return symbolIcon(name, 15, NamedColor::secondary, 18, angle);
}

// Black at 12 % over the whole window, fading in and out with the palette; a click closes it.
class Backdrop : public QWidget {
  public:
    Backdrop(std::function<void()> clicked, QWidget* parent)
        : QWidget(parent), clicked_(std::move(clicked)) {}

    void setOpacity(double opacity) {
        opacity_ = opacity;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(0.12 * opacity_)));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) clicked_();
    }

  private:
    std::function<void()> clicked_;
    double opacity_ = 1;
};

} // namespace

MainWindow::MainWindow(std::shared_ptr<PortStore> store, std::shared_ptr<MainViewModel> model,
                       WindowParts parts, std::function<QStringList()> hotKeyCaps,
                       std::function<void()> welcomeSeen, QWidget* parent)
    : QMainWindow(parent), store_(std::move(store)), model_(std::move(model)), parts_(std::move(parts)),
      bannerModel_(std::make_shared<ErrorBannerModel>(store_)), welcomeSeen_(std::move(welcomeSeen)) {
    setWindowTitle(QStringLiteral("Quaymark"));

    auto* central = new QWidget;
    central->setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(Qt::Horizontal);
    split_->setChildrenCollapsible(false);
    sidebar_ = new SidebarPane(model_, std::move(hotKeyCaps));
    sidebar_->setMinimumWidth(kSidebarMinWidth);
    sidebar_->setMaximumWidth(kSidebarMaxWidth);
    pageHost_ = new QWidget;
    auto* hostLayout = new QVBoxLayout(pageHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    split_->addWidget(sidebar_);
    split_->addWidget(pageHost_);
    split_->setStretchFactor(1, 1);
    split_->setSizes({sidebarWidth_, 850});
    sidebarMotion_ = new QVariantAnimation(this);
    sidebarMotion_->setEasingCurve(springEasingOf<kSidebarSpring>());
    sidebarMotion_->setDuration(springDuration(kSidebarSpring));
    connect(sidebarMotion_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) { placeSidebar(std::max(0, width.toInt())); });
    connect(sidebarMotion_, &QVariantAnimation::finished, this, [this] { landSidebar(); });
    layout->addWidget(split_);
    setCentralWidget(central);

    buildToolbar();

    // Command-K toggles the palette from anywhere in the window.
    auto* paletteKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    connect(paletteKey, &QShortcut::activated, this, [this] { model_->togglePalette(); });
    // Ctrl+W closes the window, as it does every window of the app.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this), &QShortcut::activated, this,
            &QWidget::close);
    auto* refreshKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(refreshKey, &QShortcut::activated, this, [this] { model_->refresh(); });

    paletteLayer_ = new QWidget(this);
    paletteLayer_->setObjectName(QStringLiteral("paletteLayer"));
    backdrop_ = new Backdrop([this] { model_->showPalette = false; }, paletteLayer_);
    paletteLayer_->hide();
    paletteMotion_ = new PaletteTransition(this);
    paletteMotion_->onProgress = [this](double shown) {
        static_cast<Backdrop*>(backdrop_)->setOpacity(shown);
    };
    paletteMotion_->onLanded = [this] { paletteLanded(); };

    banner_ = new ErrorBanner(bannerModel_, this);

    subscriptions_.push_back(model_->selection.observe([this] {
        updateTexts();
        updatePage();
    }));
    // Once per store step, and not at all while the window is closed.
    texts_ = new WhenShown(this, [this] { updateTexts(); });
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &model_->query, &store_->ports, &store_->showAll, &store_->health, &store_->watchedPorts})
        subscriptions_.push_back(source->observe([this] { texts_->request(); }));
    subscriptions_.push_back(model_->showPalette.observe([this] { updatePalette(); }));
    subscriptions_.push_back(model_->pageKeyRequests.observe([this] { focusPage(); }));
    subscriptions_.push_back(model_->sidebarShown.observe([this] { updateSidebar(); }));
    subscriptions_.push_back(model_->isRefreshing.observe([this] { updateRefresh(); }));
    subscriptions_.push_back(
        store_->showAll.observe([this] { showSystem_->setChecked(store_->showAll.get()); }));

    downQuery_ = model_->query.get();
    updateTexts();
    updatePage();
    updateSidebar();
    // Keys stay with the page's list or the search field, whatever button or card was clicked.
    clicksLeaveFocus(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolbar() {
    auto* bar = new QToolBar;
    toolbar_ = bar;
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(18, 18));
    addToolBar(bar);

    sidebarToggle_ = bar->addAction(toolbarIcon("sidebar.left"), QStringLiteral("Sidebar"));
    sidebarToggle_->setShortcut(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_S));
    sidebarToggle_->setShortcutContext(Qt::WindowShortcut);
    connect(sidebarToggle_, &QAction::triggered, this, [this] { model_->toggleSidebar(); });

    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(10, 0, 10, 0);
    titleColumn->setSpacing(0);
    title_ = new QLabel;
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(kitFont(13, QFont::Bold));
    subtitle_ = new QLabel;
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(kitFont(11));
    setTextColor(subtitle_, NamedColor::secondary);
    titleColumn->addWidget(title_);
    titleColumn->addWidget(subtitle_);
    bar->addWidget(titles);

    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);

    search_ = new QLineEdit;
    search_->setPlaceholderText(QStringLiteral("Search ports, projects, containers"));
    search_->setClearButtonEnabled(true);
    search_->setFixedWidth(260);
    search_->setText(QString::fromStdString(model_->query.get()));
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_->setQuery(text.toStdString()); });
    bar->addWidget(search_);
    search_->installEventFilter(this);

    more_ = new QToolButton;
    more_->setText(QStringLiteral("More"));
    more_->setToolTip(QStringLiteral("Command palette and view options"));
    more_->setIcon(toolbarIcon("ellipsis.circle"));
    more_->setProperty("symbolName", QStringLiteral("ellipsis.circle"));
    moreMenu_ = new QMenu(more_);
    QAction* paletteItem = moreMenu_->addAction(QStringLiteral("Command Palette… (Ctrl+K)"));
    connect(paletteItem, &QAction::triggered, this, [this] { model_->togglePalette(); });
    showSystem_ = moreMenu_->addAction(QStringLiteral("Show System Processes"));
    showSystem_->setCheckable(true);
    showSystem_->setChecked(store_->showAll.get());
    connect(showSystem_, &QAction::toggled, this, [this](bool on) { store_->showAll = on; });
    // Opened by hand, at the button, rather than as the button's menu, which Qt places itself.
    connect(more_, &QToolButton::clicked, moreMenu_, [this] { popUpUnder(*moreMenu_, *more_); });
    bar->addWidget(more_);

    refresh_ = new QToolButton;
    refresh_->setText(QStringLiteral("Refresh"));
    refresh_->setToolTip(QStringLiteral("Refresh now (Ctrl+R)"));
    refresh_->setIcon(toolbarIcon("arrow.clockwise"));
    refresh_->setProperty("symbolName", QStringLiteral("arrow.clockwise"));
    connect(refresh_, &QToolButton::clicked, this, [this] { model_->refresh(); });
    bar->addWidget(refresh_);

    spin_ = new QVariantAnimation(this);
    spin_->setStartValue(0.0);
    spin_->setEndValue(360.0);
    spin_->setDuration(700);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& angle) { turnRefreshSymbol(angle.toDouble()); });
    // Once the refresh ends the symbol turns back to upright, however far round it was.
    unspin_ = new QVariantAnimation(this);
    unspin_->setEndValue(0.0);
    useSpring<kUnspinSpring>(unspin_);
    connect(unspin_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& angle) { turnRefreshSymbol(angle.toDouble()); });
}

void MainWindow::turnRefreshSymbol(double angle) {
    refresh_->setIcon(toolbarIcon("arrow.clockwise", angle));
    refresh_->setProperty("symbolAngle", angle);
}

QString MainWindow::subtitle() const {
    return subtitle_->text();
}

void MainWindow::setOpenSettings(std::function<void()> open) {
    sidebar_->openSettings = std::move(open);
}

void MainWindow::updateTexts() {
    const QString title = QString::fromStdString(model_->title());
    setWindowTitle(title);
    title_->setText(title);
    subtitle_->setText(QString::fromStdString(model_->subtitle()));
    if (search_->text().toStdString() != model_->query.get())
        search_->setText(QString::fromStdString(model_->query.get()));
}

void MainWindow::updatePage() {
    const PageKind kind = pageKind(model_->currentItem());
    if (pageKind_ == kind) return;
    pageKind_ = kind;
    // Keys that were on the page go on to the page that takes its place.
    QWidget* focus = QApplication::focusWidget();
    const bool pageHadKeys = page_ && focus && (focus == page_ || page_->isAncestorOf(focus));
    QWidget* fresh = parts_.makePage(kind, model_);
    fresh->setObjectName(QStringLiteral("page"));
    pageHost_->layout()->addWidget(fresh);
    fresh->show(); // now, so that it can take the keys at once
    // The old page goes later: the click that asked for another page may still be on its way
    // through it. Its toolbar items leave with it now.
    if (page_) {
        for (QAction* action : page_->actions())
            if (action->property(WindowParts::kToolbarItemProperty).toBool()) toolbar_->removeAction(action);
        retireWidget(page_);
    }
    page_ = fresh;
    for (QAction* action : fresh->actions()) {
        if (!action->property(WindowParts::kToolbarItemProperty).toBool()) continue;
        const QVariant symbol = action->property("symbolName");
        action->setIcon(toolbarIcon(symbol.toString().toStdString()));
        toolbar_->addAction(action);
        toolbar_->widgetForAction(action)->setProperty("symbolName", symbol);
    }
    if (pageHadKeys) focusPage();
}

void MainWindow::focusPage() {
    if (!page_) return;
    QWidget* holder = keyHolder(page_);
    (holder ? holder : page_)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::updatePalette() {
    if (!model_->showPalette.get()) {
        // The panel's state goes now; a picture of it fades out (one coming in already has one).
        const bool keepPicture = !palette_ || reduceMotion() || paletteMotion_->isRunning();
        const QPixmap picture = keepPicture ? QPixmap() : panelPicture(palette_);
        // The keys go back to where they were, not to whatever Qt picks as the palette hides.
        QWidget* focus = QApplication::focusWidget();
        const bool paletteHadKeys = focus && paletteLayer_->isAncestorOf(focus);
        if (paletteHadKeys && beforePalette_ && beforePalette_->isVisible())
            beforePalette_->setFocus(Qt::OtherFocusReason);
        else if (paletteHadKeys)
            focusPage();
        paletteLayer_->hide();
        if (!palette_) return;
        retireWidget(std::exchange(palette_, nullptr)); // an Esc or a click in it may have closed it
        paletteMotion_->run(picture, false);
        banner_->raise();
        return;
    }
    // Made anew on every opening, so it starts from its first state.
    if (QWidget* focus = QApplication::focusWidget(); focus && !paletteLayer_->isAncestorOf(focus))
        beforePalette_ = focus;
    retireWidget(palette_);
    palette_ = parts_.palette ? parts_.palette(model_) : nullptr;
    if (palette_) palette_->setParent(paletteLayer_);
    placeLayers();
    paletteLayer_->show();
    paletteLayer_->raise();
    QPixmap picture;
    if (palette_) {
        palette_->show();
        palette_->setFocus();
        if (!reduceMotion()) picture = panelPicture(palette_);
    }
    paletteMotion_->run(picture, true);
    // While its picture comes in, the panel waits out of sight, keeping the keyboard focus.
    placeLayers();
    banner_->raise();
}

void MainWindow::paletteLanded() {
    if (model_->showPalette.get()) placeLayers();
}

void MainWindow::updateSidebar() {
    sidebarToggle_->setToolTip(QString::fromStdString(model_->sidebarToggleHelp()));
    const bool shown = model_->sidebarShown.get();
    const bool moving = sidebarMotion_->state() == QAbstractAnimation::Running;
    sidebarMotion_->stop();
    // It opens again to the width it was given.
    if (!shown && !moving && isVisible() && !sidebar_->isHidden()) sidebarWidth_ = sidebar_->width();
    if (!isVisible() || reduceMotion()) {
        landSidebar();
        return;
    }
    const int from = sidebar_->isHidden() ? 0 : sidebar_->width();
    // Below its usual minimum while it folds and opens.
    sidebar_->setMinimumWidth(0);
    sidebar_->show();
    placeSidebar(from);
    sidebarMotion_->setStartValue(from);
    sidebarMotion_->setEndValue(shown ? sidebarWidth_ : 0);
    sidebarMotion_->start();
}

// The split moves as a drag of its handle would, the page taking what the sidebar leaves; the
// sidebar is held to its width on the way, below its usual limits.
void MainWindow::placeSidebar(int width) {
    sidebar_->setMaximumWidth(width);
    placeSplit(width);
}

void MainWindow::placeSplit(int sidebarWidth) {
    split_->setSizes({sidebarWidth, std::max(0, split_->width() - split_->handleWidth() - sidebarWidth)});
}

void MainWindow::landSidebar() {
    const bool shown = model_->sidebarShown.get();
    sidebar_->setMinimumWidth(kSidebarMinWidth);
    sidebar_->setMaximumWidth(kSidebarMaxWidth);
    sidebar_->setVisible(shown);
    if (shown) placeSplit(sidebarWidth_);
}

void MainWindow::updateRefresh() {
    model_->reduceMotion = reduceMotion();
    if (model_->refreshSpins()) {
        unspin_->stop();
        spin_->start();
        return;
    }
    const double angle = refresh_->property("symbolAngle").toDouble();
    spin_->stop();
    unspin_->stop();
    if (angle == 0 || reduceMotion()) {
        turnRefreshSymbol(0);
        return;
    }
    unspin_->setStartValue(angle);
    unspin_->start();
}

void MainWindow::showWelcomeSheet() {
    if (welcome_ || !model_->showWelcome.get() || !parts_.welcome) return;
    welcome_ = new QDialog(this, Qt::Sheet);
    welcome_->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(welcome_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(parts_.welcome(store_, [this] {
        if (welcome_) welcome_->accept();
    }));
    // However the sheet goes away, it was seen.
    connect(welcome_, &QDialog::finished, this, [this] {
        model_->welcomeDone();
        welcomeSeen_();
        std::exchange(welcome_, nullptr)->deleteLater(); // no sheet to bring forward from here
    });
    welcome_->open();
}

QRect MainWindow::paletteRect() const {
    if (!palette_) return {};
    const QSize size = palette_->sizeHint();
    return QRect((width() - size.width()) / 2, centralWidget()->y() + 70, size.width(), size.height());
}

void MainWindow::placeLayers() {
    paletteLayer_->setGeometry(rect());
    backdrop_->setGeometry(paletteLayer_->rect());
    if (palette_) {
        const QRect place = paletteRect();
        const bool entering = paletteMotion_->isRunning();
        palette_->setGeometry(entering ? place.translated(0, -place.bottom() - 200) : place);
        paletteMotion_->setGeometry(place);
    }
    if (banner_->isVisible()) banner_->place();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    model_->reduceMotion = reduceMotion();
    model_->loadSites();
    // A sheet opened before its window is on screen has no parent to stay above on some desktops
    // (Wayland), so it would open hidden behind the window it blocks.
    QWindow* handle = windowHandle();
    if (!handle || handle->isExposed())
        showWelcomeSheet();
    else
        new WhenExposed(handle, [this] { showWelcomeSheet(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Down in the search field goes on to the page's list: after a new query, to its first match;
    // else on from the selection.
    if (watched == search_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (QWidget* list = keyHolder(page_)) {
            list->setFocus(Qt::OtherFocusReason);
            if (std::exchange(downQuery_, model_->query.get()) != model_->query.get()) {
                for (const PortSection& section : model_->groupsFor(model_->currentItem()))
                    if (!section.rows.empty()) {
                        model_->selectedPort = std::optional(section.rows.front().id());
                        return true;
                    }
            }
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &down);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::focusNextPrevChild(bool next) {
    // Worked out at each press, so controls made later (a row's buttons, the inspector's blocks)
    // take their places as they read.
    if (QWidget* focus = QApplication::focusWidget(); focus && paletteLayer_->isAncestorOf(focus))
        return focusNextAsLaidOut({paletteLayer_}, next);
    return focusNextAsLaidOut({toolbar_, sidebar_, pageHost_, banner_}, next);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeLayers();
}

} // namespace quaymark

/*
 * Builds the Sites page, where each local site becomes a SiteCard button in an adaptive grid under
 * a header, and an empty page takes its place when there are no sites. SitesPage observes the view
 * model's site list and rebuilds its one stacked child from scratch on every change, retiring the
 * old child first. All cards share one opener that reaches the store's desktop through a weak
 * pointer, so a click made after the store is gone does nothing. addSitesPage registers the page's
 * factory with the window parts.
 */
#include "ui/window/sites/sites_page.h"

#include "platform/desktop.h"
#include "store/port_store.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/palette_binding.h"
#include "ui/kit/widgets/reaching_item.h"
#include "ui/kit/widgets/shadow_layer.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/parts/adaptive_grid.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/hover_lift.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/symbol_badge.h"
#include "ui/window/parts/symbol_view.h"
#include "ui/window/parts/window_parts.h"
#include "ui/window/sites/sites_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quaymark {

SiteCard::SiteCard(LocalSites::Site site, UrlOpener opener, QWidget* parent)
    : QAbstractButton(parent), site_(std::move(site)) {
    // The look is worked out once from the site and supplies the badge symbol, the secured flag,
    // the caption and the tooltip text.
    const SiteCardLook look = siteCardLook(site_);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // A secured site gets a green badge and any other site gets a teal one.
    row->addWidget(
        new SymbolBadge(look.symbol, 13, look.secured ? NamedColor::green : NamedColor::teal, 32, 8));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* domain = new ElidedLabel(QString::fromStdString(site_.domain));
    domain->setFont(kitFont(13, QFont::DemiBold));
    texts->addWidget(domain);
    auto* caption = textLabel(QString::fromStdString(look.caption), kitFont(11));
    bindRoleColor(caption, QPalette::WindowText, NamedColor::secondary);
    // Inside a button a label draws in the button text colour.
    bindRoleColor(caption, QPalette::ButtonText, NamedColor::secondary);
    texts->addWidget(caption);
    row->addLayout(texts, 1);
    row->addWidget(new SymbolView("arrow.up.right", 11, NamedColor::tertiary));
    // Every child of the content ignores the mouse, so a press anywhere on the card reaches the
    // button itself and emits clicked.
    for (QWidget* child : content->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The card frame does all the drawing, because the button's own paintEvent draws nothing.
    auto* frame = card(content, 12, 14);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    HoverLift::apply(this);
    setToolTip(plainToolTip(QString::fromStdString(look.help)));
    setAccessibleName(QString::fromStdString(site_.domain));
    setCursor(Qt::PointingHandCursor);
    // The opener is moved into the handler. If the opener is empty, a click does nothing. The url
    // is read from site_ at click time.
    connect(this, &QAbstractButton::clicked, this, [this, opener = std::move(opener)] {
        if (opener) opener(site_.url);
    });
}

QSize SiteCard::sizeHint() const {
    // The hint is the layout's, which means the framed content decides how large a card wants to
    // be.
    return layout()->sizeHint();
}

SitesPage::SitesPage(std::shared_ptr<MainViewModel> model, bool entrance, QWidget* parent)
    : QStackedWidget(parent), model_(std::move(model)), entrance_(entrance) {
    // The opener holds the store only weakly, so neither the cards nor the page keep the store
    // alive, and a click after the store is destroyed is dropped.
    opener_ = [store = std::weak_ptr<PortStore>(model_->store().shared_from_this())](const std::string& url) {
        if (auto strong = store.lock())
            if (Desktop* desktop = strong->desktop()) desktop->openURL(url);
    };
    // The handle is kept in subscriptions_ beside the page. Every change to the site list rebuilds
    // the page.
    subscriptions_.push_back(model_->sites.observe([this] { rebuild(); }));
    // The first build runs at once, so the page shows the current sites before any change arrives.
    rebuild();
}

void SitesPage::rebuild() {
    // The loop runs until the stack has no current widget, so retireWidget must take each child
    // out of the stack or the loop never ends.
    while (QWidget* old = currentWidget())
        retireWidget(old); // it may hold the link that is being clicked
    const std::vector<LocalSites::Site>& sites = model_->sites.get();
    // With no sites, only the empty page is added and no grid or scroll area is built.
    if (sites.empty()) {
        addWidget(
            new EmptyPage("safari", "No local sites", "Laravel Herd and Valet sites (.test) appear here."));
        return;
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // the keys go to its controls, which show them
    scroll->setWidgetResizable(true);
    // A vertical bar that is always shown keeps the content width the same whether or not the
    // cards overflow.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    ShadowLayer::install(content);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(20);
    stack->addWidget(new PageHeader("Sites", QString::fromStdString(sitesSubtitle(sites.size()))));
    auto* grid = new AdaptiveGrid(230, 340, 12, 12);
    grid->setObjectName("sitesGrid");
    // order gives each card its position to AppearIn (0 for the first card, 1 for the next, and so
    // on) so the cards enter one after another.
    int order = 0;
    for (const LocalSites::Site& site : sites) {
        // The card is its own cell, so its entrance and its lift share one effect.
        auto* siteCard = new SiteCard(site, opener_);
        if (entrance_) AppearIn::apply(siteCard, order);
        ++order;
        grid->addCell(siteCard);
    }
    addReaching(stack, grid);
    // The stretch keeps the header and grid at the top when the cards do not fill the height.
    stack->addStretch(1);
    scroll->setWidget(content);
    addWidget(scroll);
}

void addSitesPage(WindowParts& parts) {
    // The factory uses the default entrance, so cards made here fade in.
    parts.setPage(PageKind::sites, [](std::shared_ptr<MainViewModel> model) { return new SitesPage(model); });
}

} // namespace quaymark

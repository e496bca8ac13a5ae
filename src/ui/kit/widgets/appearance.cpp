#include "ui/kit/widgets/appearance.h"

#include "platform/linux/appearance_portal.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_style.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace quaymark {

Appearance& Appearance::instance() {
    static Appearance* appearance = new Appearance();
    return *appearance;
}

void Appearance::start() {
    if (started_) return;
    started_ = true;
    platformPalette_ = QApplication::palette();
    platformStyle_ = QApplication::style() ? QApplication::style()->name() : QString();
    apply();
}

void Appearance::followPortal(QDBusConnection bus) {
    AppearancePortal& portal = AppearancePortal::attach(bus);
    connect(&portal, &AppearancePortal::changed, this, &Appearance::apply, Qt::UniqueConnection);
    apply();
}

void Appearance::pin(std::optional<Look> look) {
    pinned_ = look;
    if (!started_) {
        started_ = true;
        platformPalette_ = QApplication::palette();
        platformStyle_ = QApplication::style() ? QApplication::style()->name() : QString();
    }
    apply();
}

void Appearance::useStyle(const QString& base) {
    // The kit's controls over the base style; a new style repolishes every widget, so only on a change.
    if (base == kitBase_ && qobject_cast<KitStyle*>(QApplication::style())) return;
    kitBase_ = base;
    QApplication::setStyle(new KitStyle(QStyleFactory::create(base)));
}

void Appearance::apply() {
    const Look platformLook = platformPalette_ ? lookOf(*platformPalette_) : Look::light;
    Look wanted = platformLook;
    if (pinned_) {
        wanted = *pinned_;
    } else if (auto* portal = AppearancePortal::current(); portal && portal->colorScheme().value_or(0) != 0) {
        const uint scheme = *portal->colorScheme();
        wanted = scheme == 1 ? Look::dark : Look::light;
    }

    if (pinned_ || wanted != platformLook) {
        // The platform's palette does not match: Fusion with our own palette for the look.
        useStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(kitPalette(wanted));
        ourPalette_ = true;
    } else {
        useStyle(platformStyle_);
        if (ourPalette_) QApplication::setPalette(*platformPalette_);
        ourPalette_ = false;
    }
    if (wanted != look_) {
        look_ = wanted;
        emit lookChanged(look_);
    }
}

} // namespace quaymark

#pragma once

#include "ui/kit/named_colors.h"

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <optional>

namespace quaymark {

// Light or dark for the whole app: the portal's colour scheme (followed live) when it states a
// preference, else the lightness of the palette the platform gave us. Qt 6.4 may keep a light
// palette under a dark desktop style; then the app switches to Fusion with our dark palette. Either
// way the kit's style draws scroll bars and push buttons over that style.
class Appearance : public QObject {
    Q_OBJECT
  public:
    static Appearance& instance();

    // Applies the look of the platform's palette; call once the application object exists.
    void start();
    // Follows the portal's colour scheme from now on; call once the bus is known to answer.
    void followPortal(QDBusConnection bus);
    Look look() const { return look_; }
    // Pins a look regardless of the desktop (the gallery, tests); nullopt follows the desktop again.
    void pin(std::optional<Look> look);

  signals:
    void lookChanged(Look look);

  private:
    Appearance() = default;
    void apply();
    void useStyle(const QString& base);

    bool started_ = false;
    std::optional<Look> pinned_;
    std::optional<QPalette> platformPalette_;
    QString platformStyle_;
    QString kitBase_;
    bool ourPalette_ = false;
    Look look_ = Look::light;
};

} // namespace quaymark

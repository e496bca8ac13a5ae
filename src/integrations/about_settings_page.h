#pragma once

#include <QWidget>

namespace quaymark {

// The About tab: the app's icon, name, version and tagline.
class AboutSettingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit AboutSettingsPage(QWidget* parent = nullptr);
};

} // namespace quaymark

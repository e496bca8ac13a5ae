#pragma once

#include <QWidget>

namespace quaymark {

// The About tab: the app's icon, name, version and tagline.
class AboutSettingsView : public QWidget {
    Q_OBJECT
  public:
    explicit AboutSettingsView(QWidget* parent = nullptr);
};

} // namespace quaymark

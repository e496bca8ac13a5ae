#pragma once

#include "async/observed.h"
#include "discovery/listening_port.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quaymark {

class PortStore;

// The path the health probe requests for a port, with the time of the last answered probe. The
// field starts at the stored path and then holds what the user types.
class HealthCheckCard : public QWidget {
    Q_OBJECT
  public:
    explicit HealthCheckCard(PortStore& store, const ListeningPort& port, QWidget* parent = nullptr);

    // The same row's record after a scan; the field keeps what it holds.
    void setPort(const ListeningPort& port);

    QLineEdit* pathField() const { return field_; }
    QPushButton* saveButton() const { return save_; }
    // Hidden without an answered probe.
    QLabel* responseTime() const { return time_; }

  private:
    void save();
    void updateTime();
    void updateSave();

    PortStore& store_;
    ListeningPort port_;
    QLabel* time_;
    QLineEdit* field_;
    QPushButton* save_;
    Subscription times_;
    Subscription paths_;
};

} // namespace quaymark

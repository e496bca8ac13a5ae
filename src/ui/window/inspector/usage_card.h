#pragma once

#include "async/observed.h"
#include "discovery/listening_port.h"

#include <QWidget>

namespace quaymark {

class PortStore;
class RollingNumber;
class Sparkline;

// What the process behind a port costs: CPU and memory figures and a chart of the CPU samples of
// the last scans. Redraws when the store takes a sample.
class UsageCard : public QWidget {
    Q_OBJECT
  public:
    explicit UsageCard(PortStore& store, const ListeningPort& port, QWidget* parent = nullptr);

    // The same row's record after a scan.
    void setPort(const ListeningPort& port);

    QString cpuText() const;
    QString memoryText() const;
    const Sparkline* sparkline() const { return sparkline_; }

  private:
    void reload();

    PortStore& store_;
    ListeningPort port_;
    RollingNumber* cpu_; // figures roll to their new text
    RollingNumber* memory_;
    Sparkline* sparkline_;
    Subscription history_;
};

} // namespace quaymark

#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <cstdint>

class QWebEngineProfile;

namespace quaymark::snapshot {

class GuardedPage;

// One off-screen web view that loads one page at a time and hands back a PNG of it, 640 pixels
// wide. Nothing is cached or stored: each capture has a profile of its own, off the record and
// without an HTTP cache, which goes with its page once the capture is over.
class PageSnapshotter : public QObject {
    Q_OBJECT
  public:
    // `watchdog`: how long any load may take before it is given up.
    explicit PageSnapshotter(std::chrono::milliseconds watchdog, QObject* parent = nullptr);
    ~PageSnapshotter() override;

    // Starts a capture; `finished` follows exactly once. Only one capture runs at a time.
    void capture(const QUrl& url);

  signals:
    // The PNG bytes, or empty with a reason when the page gave no image.
    void finished(const QByteArray& png, const QString& failure);

  private:
    void decide(bool ok);
    void snapshot();
    void release();

    const std::chrono::milliseconds watchdog_;
    QWebEngineProfile* profile_ = nullptr; // the current capture's
    QWebEngineView view_;
    GuardedPage* page_ = nullptr;
    uint64_t attempt_ = 0;  // ties each timer to its load
    bool waiting_ = false;  // a load is waiting to be decided
    bool received_ = false; // the current load has received something
};

} // namespace quaymark::snapshot

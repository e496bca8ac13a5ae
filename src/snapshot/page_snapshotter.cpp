#include "snapshot/page_snapshotter.h"

#include "snapshot/guarded_page.h"
#include "snapshot/protocol.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace quaymark::snapshot {

namespace {

// A profile without a storage name is off the record: no cookies or storage reach the disk.
QWebEngineProfile* captureProfile(QObject* parent) {
    auto* profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    auto* settings = profile->settings();
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    return profile;
}

} // namespace

PageSnapshotter::PageSnapshotter(std::chrono::milliseconds watchdog, QObject* parent)
    : QObject(parent), watchdog_(watchdog) {
    view_.resize(kPageWidth, kPageHeight);
    view_.setAttribute(Qt::WA_DontShowOnScreen);
}

PageSnapshotter::~PageSnapshotter() {
    // Pages, the current one and those still waiting to be deleted, go before their profiles.
    view_.setPage(nullptr);
    qDeleteAll(findChildren<GuardedPage*>(Qt::FindDirectChildrenOnly));
}

void PageSnapshotter::capture(const QUrl& url) {
    // Each capture gets a fresh page in the one view: signals of an abandoned load (a stop that
    // lands late, subresources still hanging) can never decide a later one.
    if (!profile_) profile_ = captureProfile(this);
    auto* page = new GuardedPage(profile_, this);
    page->setAudioMuted(true);
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        if (progress > 0) received_ = true;
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this] { received_ = true; });
    connect(page, &QWebEnginePage::loadFinished, this, &PageSnapshotter::decide);
    view_.setPage(page);
    if (!view_.isVisible()) view_.show();
    if (page_) page_->deleteLater();
    page_ = page;

    const uint64_t n = ++attempt_;
    waiting_ = true;
    received_ = false;
    page_->load(url);
    QTimer::singleShot(kRequestTimeout, this, [this, n] {
        if (attempt_ == n && !received_) decide(false);
    });
    QTimer::singleShot(watchdog_, this, [this, n] {
        if (attempt_ == n) decide(false);
    });
}

// Decides the waiting load once; later calls for the same load find nothing waiting.
void PageSnapshotter::decide(bool ok) {
    if (!waiting_) return;
    waiting_ = false;
    if (!ok) {
        page_->triggerAction(QWebEnginePage::Stop);
        release();
        emit finished({}, QStringLiteral("load failed"));
        return;
    }
    QTimer::singleShot(kSettleDelay, this, &PageSnapshotter::snapshot);
}

void PageSnapshotter::snapshot() {
    const QImage image = view_.grab().toImage();
    release();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.scaledToWidth(kImageWidth, Qt::SmoothTransformation).save(&buffer, "PNG")) {
        emit finished({}, QStringLiteral("no image"));
        return;
    }
    emit finished(png, {});
}

// The page is done with: it goes, and with it its renderer and whatever its scripts hold or go on
// doing while the helper waits for the next request. Its profile follows it, taking along the
// service workers the page registered, which would otherwise run on with no page open.
void PageSnapshotter::release() {
    view_.setPage(nullptr);
    // A page ends in a later turn of the event loop (it may be in the middle of a signal); its
    // profile only after it.
    connect(page_, &QObject::destroyed, profile_, &QObject::deleteLater);
    page_->deleteLater();
    page_ = nullptr;
    profile_ = nullptr;
}

} // namespace quaymark::snapshot

#include "snapshot/page_snapshotter.h"

#include "snapshot/guarded_page.h"
#include "snapshot/protocol.h"

#include <QBuffer>
#include <QImage>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace quaymark::snapshot {

PageSnapshotter::PageSnapshotter(QObject* parent) : QObject(parent) {
    // A profile without a storage name is off the record: no cookies or storage reach the disk.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    auto* settings = profile_->settings();
    settings->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);

    view_.resize(kPageWidth, kPageHeight);
    view_.setAttribute(Qt::WA_DontShowOnScreen);
}

PageSnapshotter::~PageSnapshotter() {
    // Pages must go before their profile.
    view_.setPage(nullptr);
    delete page_;
}

void PageSnapshotter::capture(const QUrl& url) {
    // Each capture gets a fresh page in the one view: signals of an abandoned load (a stop that
    // lands late, subresources still hanging) can never decide a later one.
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
    QTimer::singleShot(kWatchdog, this, [this, n] {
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
// doing while the helper waits for the next request.
void PageSnapshotter::release() {
    view_.setPage(nullptr);
    page_->deleteLater();
    page_ = nullptr;
}

} // namespace quaymark::snapshot

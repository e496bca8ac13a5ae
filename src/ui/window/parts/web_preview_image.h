#pragma once

#include "async/clock.h"
#include "async/observed.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace quaymark {

class WebPreviews;

// One port number's page image in a rounded 16:10 frame, filled from the top; a spinner or a
// photo symbol while there is none. Redraws as the previews or the capture change.
class WebPreviewImage : public QWidget {
    Q_OBJECT
  public:
    WebPreviewImage(std::shared_ptr<WebPreviews> previews, int64_t port, double cornerRadius,
                    bool showsPlaceholder, QWidget* parent = nullptr);

    bool hasImage() const { return !image_.isNull(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The new image's opacity while it fades in over the old one; 1 once shown.
    double fadeProgress() const { return opacity_; }
    bool isSpinning() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void reload();
    void updateSpinner();

    std::shared_ptr<WebPreviews> previews_;
    int64_t port_;
    double cornerRadius_;
    bool showsPlaceholder_;
    QImage image_;
    QImage previous_;          // shown under the new image while it fades in
    std::vector<uint8_t> png_; // what image_ was decoded from
    std::optional<Date> capturedAt_;
    bool capturing_ = false; // this port's capture runs
    double opacity_ = 1;
    bool loaded_ = false;
    QVariantAnimation* fade_;
    double angle_ = 0;
    QVariantAnimation* spin_;
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

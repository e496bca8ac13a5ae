#pragma once

#include "async/observed.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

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

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void reload();

    std::shared_ptr<WebPreviews> previews_;
    int64_t port_;
    double cornerRadius_;
    bool showsPlaceholder_;
    QImage image_;
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

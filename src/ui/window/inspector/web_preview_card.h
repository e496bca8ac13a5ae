#pragma once

#include "async/observed.h"
#include "discovery/listening_port.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QVariantAnimation;

namespace quaymark {

class IconButton;
class PortStore;
class WebPreviewImage;
class WhenShown;

// The inspector's preview block: the page image, which opens the page when clicked and darkens
// with "Open in Browser" while the pointer is over an image, and under it how old the image is
// with a button that captures it again.
class WebPreviewCard : public QWidget {
    Q_OBJECT
  public:
    WebPreviewCard(std::shared_ptr<PortStore> store, ListeningPort port, QWidget* parent = nullptr);
    // Room kept beside the image for its lifted shadow (which reaches 6 points past the block).
    static constexpr int kShadowRoom = 6;
    ~WebPreviewCard() override;

    QString caption() const;
    bool isHovering() const { return hovering_; }
    // The overlay's opacity: 0 hidden, 1 fully shown.
    double overlayOpacity() const;
    QAbstractButton* previewButton() const { return block_; }
    IconButton* refreshButton() const { return refresh_; }
    WebPreviewImage* image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void reload();
    void setHovering(bool hovering);
    void placeImage();

    std::shared_ptr<PortStore> store_;
    ListeningPort port_;
    QAbstractButton* block_;
    WebPreviewImage* image_;
    QWidget* overlay_;
    QLabel* caption_;
    IconButton* refresh_;
    bool hovering_ = false;
    double progress_ = 0; // 0 resting, 1 hovered
    QVariantAnimation* hover_;
    WhenShown* ages_;
    std::vector<Subscription> subscriptions_;
};

} // namespace quaymark

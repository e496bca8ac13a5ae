#pragma once

#include "discovery/listening_port.h"
#include "discovery/qr_code.h"
#include "ui/window/inspector/phone_card_model.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QTimer;

namespace quaymark {

// A QR code's modules painted as squares on white, sharp at any scale.
class QrCodeView : public QWidget {
    Q_OBJECT
  public:
    explicit QrCodeView(QWidget* parent = nullptr);
    void setCode(std::optional<QrCode> code);
    bool hasCode() const { return code_.has_value(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::optional<QrCode> code_;
};

// The port's address on the local network, as text and as a QR code for a phone's camera.
// Takes no space until the address is known, and none on a machine without a LAN address. The
// address is looked up again each time the column it sits in is shown, and now and then while it
// shows, so a network that comes, goes or changes is followed; never while the column is hidden.
class PhoneCard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRelookMilliseconds = 10000;

    // Finds the LAN address; blocking, run off the main thread.
    using AddressLookup = std::function<std::optional<std::string>()>;

    // An empty lookup reads the machine's interfaces.
    explicit PhoneCard(const ListeningPort& port, QWidget* parent = nullptr, AddressLookup lookup = {});

    // The same row after a scan; another port number looks the address up again.
    void setPort(const ListeningPort& port);

    const std::optional<std::string>& url() const { return url_; }
    QLabel* urlLabel() const { return urlLabel_; }
    const QrCodeView* codeView() const { return code_; }
    // Runs while the column shows.
    const QTimer* relookTimer() const { return relook_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // A look-up's result was applied.
    void loaded();

  private:
    void load();
    void watchColumn();
    void apply(uint64_t ticket, std::optional<std::string> url);

    ListeningPort port_;
    AddressLookup lookup_;
    PhoneLoads loads_;
    std::optional<std::string> url_;
    bool applied_ = false;
    // The column the card sits in: the card itself hides while there is no address.
    QPointer<QWidget> column_;
    bool hiddenSinceLoad_ = false;
    QTimer* relook_;
    QrCodeView* code_;
    QLabel* urlLabel_;
};

} // namespace quaymark

#pragma once

#include <QString>

#include <functional>

struct wl_keyboard;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct wl_surface;
struct xdg_activation_token_v1;
struct xdg_activation_v1;

namespace quaymark::layer_shell {

// Activation tokens (xdg-activation-v1) asked for from the plugin's own surfaces. Qt asks for one
// only from an xdg surface with the focus, so a window opened from the panel would never get one:
// the compositor keeps the keyboard with the layer surface. The token names the user's last press
// (a seat binding of our own sees the same serials Qt's does), so the compositor can tell a
// click's wish from a window stealing the focus.
class ActivationTokens {
  public:
    ActivationTokens() = default;
    ~ActivationTokens();
    ActivationTokens(const ActivationTokens&) = delete;
    ActivationTokens& operator=(const ActivationTokens&) = delete;

    // Binds what it needs among the registry's globals; the others are ignored.
    void global(wl_registry* registry, uint32_t id, const QString& interface, uint32_t version);

    // A token from the surface, which must hold the keyboard; `done` gets it, or an empty text
    // at once where none can be had (no activation protocol, no press yet).
    void request(wl_surface* from, std::function<void(const QString&)> done);

  private:
    struct Pending;
    static void capabilities(void* data, wl_seat* seat, uint32_t caps);
    static void pressed(void* data, uint32_t serial);
    static void tokenDone(void* data, xdg_activation_token_v1* token, const char* text);

    xdg_activation_v1* activation_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    uint32_t serial_ = 0;
    bool pressedOnce_ = false;
};

} // namespace quaymark::layer_shell

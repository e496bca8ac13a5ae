#include "platform/layer_shell/activation_tokens.h"

#include "platform/layer_shell/layer_shell_protocol.h"

#include <algorithm>

#include <unistd.h>
#include <wayland-client.h>

namespace quaymark::layer_shell {

namespace {

constexpr uint32_t kSeatVersion = 5;

// The listeners' events, of which only the presses matter here.
template <typename... Args> void ignore(void*, Args...) {}

void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}

} // namespace

struct ActivationTokens::Pending {
    xdg_activation_token_v1* token;
    std::function<void(const QString&)> done;
};

ActivationTokens::~ActivationTokens() {
    if (pointer_) wl_pointer_destroy(pointer_);
    if (keyboard_) wl_keyboard_destroy(keyboard_);
    if (seat_) wl_seat_destroy(seat_);
    if (activation_) xdg_activation_v1_destroy(activation_);
}

void ActivationTokens::global(wl_registry* registry, uint32_t id, const QString& interface,
                              uint32_t version) {
    if (!activation_ && interface == QLatin1String(xdg_activation_v1_interface.name))
        activation_ =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, id, &xdg_activation_v1_interface, 1));
    if (!seat_ && interface == QLatin1String(wl_seat_interface.name)) {
        seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, id, &wl_seat_interface, std::min(version, kSeatVersion)));
        static const wl_seat_listener listener = {&ActivationTokens::capabilities,
                                                  &ignore<wl_seat*, const char*>};
        wl_seat_add_listener(seat_, &listener, this);
    }
}

void ActivationTokens::capabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto* self = static_cast<ActivationTokens*>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        static const wl_pointer_listener listener = {
            &ignore<wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t>,
            &ignore<wl_pointer*, uint32_t, wl_surface*>,
            &ignore<wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t>,
            [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t, uint32_t state) {
                if (state == WL_POINTER_BUTTON_STATE_PRESSED) pressed(data, serial);
            },
            &ignore<wl_pointer*, uint32_t, uint32_t, wl_fixed_t>,
            &ignore<wl_pointer*>,
            &ignore<wl_pointer*, uint32_t>,
            &ignore<wl_pointer*, uint32_t, uint32_t>,
            &ignore<wl_pointer*, uint32_t, int32_t>,
            &ignore<wl_pointer*, uint32_t, int32_t>,
        };
        wl_pointer_add_listener(self->pointer_, &listener, self);
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !self->keyboard_) {
        self->keyboard_ = wl_seat_get_keyboard(seat);
        static const wl_keyboard_listener listener = {
            &keymap,
            &ignore<wl_keyboard*, uint32_t, wl_surface*, wl_array*>,
            &ignore<wl_keyboard*, uint32_t, wl_surface*>,
            [](void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t state) {
                if (state == WL_KEYBOARD_KEY_STATE_PRESSED) pressed(data, serial);
            },
            &ignore<wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>,
            &ignore<wl_keyboard*, int32_t, int32_t>,
        };
        wl_keyboard_add_listener(self->keyboard_, &listener, self);
    }
}

void ActivationTokens::pressed(void* data, uint32_t serial) {
    auto* self = static_cast<ActivationTokens*>(data);
    self->serial_ = serial;
    self->pressedOnce_ = true;
}

void ActivationTokens::request(wl_surface* from, std::function<void(const QString&)> done) {
    if (!activation_ || !seat_ || !pressedOnce_ || !from) {
        done({});
        return;
    }
    auto* pending = new Pending{xdg_activation_v1_get_activation_token(activation_), std::move(done)};
    static const xdg_activation_token_v1_listener listener = {&ActivationTokens::tokenDone};
    xdg_activation_token_v1_add_listener(pending->token, &listener, pending);
    xdg_activation_token_v1_set_serial(pending->token, serial_, seat_);
    xdg_activation_token_v1_set_surface(pending->token, from);
    xdg_activation_token_v1_commit(pending->token);
}

void ActivationTokens::tokenDone(void* data, xdg_activation_token_v1* token, const char* text) {
    auto* pending = static_cast<Pending*>(data);
    xdg_activation_token_v1_destroy(token);
    const auto done = std::move(pending->done);
    delete pending;
    done(QString::fromUtf8(text));
}

} // namespace quaymark::layer_shell

/* virtual-click X Y WIDTH HEIGHT [left|right|move]: moves a virtual pointer of its own to (X, Y) of
   an output of WIDTH x HEIGHT and clicks the left (or right) button there, or only rests there, as
   a user's pointer would. For tests only, on a compositor with the wlr virtual-pointer protocol. */
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

static struct zwlr_virtual_pointer_manager_v1* manager;

static void global(void* data, struct wl_registry* registry, uint32_t id, const char* interface,
                   uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, id, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t id) {
    (void)data;
    (void)registry;
    (void)id;
}

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT [left|right|move|rest]\n", argv[0]);
        return 2;
    }
    const char* action = argc == 6 ? argv[5] : "left";
    /* "rest" stays there for five seconds, long enough for a tooltip to show and be seen. */
    const int rest = strcmp(action, "rest") == 0;
    const int click = strcmp(action, "move") != 0 && !rest;
    const uint32_t button = strcmp(action, "right") == 0 ? BTN_RIGHT : BTN_LEFT;
    const uint32_t x = (uint32_t)atoi(argv[1]), y = (uint32_t)atoi(argv[2]);
    const uint32_t width = (uint32_t)atoi(argv[3]), height = (uint32_t)atoi(argv[4]);
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "virtual-click: no Wayland display\n");
        return 1;
    }
    static const struct wl_registry_listener listener = {global, globalRemove};
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    if (!manager) {
        fprintf(stderr, "virtual-click: the compositor has no virtual pointers\n");
        return 1;
    }
    struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, NULL);
    /* Resting comes after a move within the target: a toolkit takes an entry for no motion. */
    if (!click) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, x > 3 ? x - 3 : x + 3, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        usleep(100 * 1000);
    }
    zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    wl_display_roundtrip(display);
    /* A new pointer device: the other clients take up the seat's pointer before the press. */
    usleep(300 * 1000);
    if (click) {
        zwlr_virtual_pointer_v1_button(pointer, 1, button, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
        usleep(50 * 1000);
        zwlr_virtual_pointer_v1_button(pointer, 2, button, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        wl_display_roundtrip(display);
    }
    /* The device goes with the client: let the compositor handle the click first. */
    usleep((rest ? 5000 : 100) * 1000);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}

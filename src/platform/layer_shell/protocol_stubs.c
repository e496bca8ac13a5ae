/* The layer shell's protocol code names xdg_popup for its popups, which this plugin never makes;
   the real interface lives in Qt's xdg-shell plugin. A stand-in of the plugin's own (hidden, like
   every symbol here but the plugin's entry points) completes the link. */
#include <wayland-client.h>

const struct wl_interface xdg_popup_interface = {"xdg_popup", 1, 0, NULL, 0, NULL};

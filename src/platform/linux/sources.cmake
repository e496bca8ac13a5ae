# The global hot key: the stored shortcut and its registration through a back end (no Qt).
quaymark_core_sources(
  global_hot_key.cpp
)
# Qt adapters of the platform interfaces.
quaymark_ui_sources(
  appearance_portal.cpp
  dbus_notifier.cpp
  display_probe.cpp
  file_manager_desktop.cpp
  hot_key_back_ends.cpp
  kde_hot_key.cpp
  portal_hot_key.cpp
  qt_clipboard.cpp
  qt_executor.cpp
  quit_signals.cpp
  session_bus_probe.cpp
  single_instance.cpp
  status_notifier_item.cpp
  tray_host.cpp
  wayland_shell.cpp
  x11_hot_key.cpp
  x11_selection.cpp
)

# Qt adapters of the platform interfaces.
quaymark_ui_sources(
  dbus_notifier.cpp
  file_manager_desktop.cpp
  qt_clipboard.cpp
  qt_executor.cpp
  quit_signals.cpp
  session_bus_probe.cpp
  single_instance.cpp
  tray_host.cpp
  x11_selection.cpp
)

# The main window: the window, its sidebar and error banner, and the controller that builds the
# pages. Models (*_model.cpp) and other pure logic go to core; widgets to the UI module. Add each
# new file by name.
quaymark_core_sources(
  error_banner_model.cpp
)
quaymark_ui_sources(
  error_banner.cpp
  main_window.cpp
  main_window_controller.cpp
  all_window_parts.cpp
  sidebar_pane.cpp
)

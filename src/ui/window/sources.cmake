# Models (*_model.cpp) and other pure logic go to core; widgets to the UI module. Add each new
# file by name, e.g.
# quaymark_core_sources(
#   panel_model.cpp
# )
# quaymark_ui_sources(
#   panel_widget.cpp
# )
quaymark_ui_sources(
  main_window_controller.cpp
)

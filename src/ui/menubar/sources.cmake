# Models (*_model.cpp) and other pure logic go to core; widgets to the UI module. Add each new
# file by name, e.g.
# quaymark_core_sources(
#   panel_model.cpp
# )
# quaymark_ui_sources(
#   panel_widget.cpp
# )
quaymark_core_sources(
  app_commands_model.cpp
  panel_commands_model.cpp
  panel_footer_model.cpp
  panel_model.cpp
  panel_rows_model.cpp
  port_list_model.cpp
  status_icon_model.cpp
  tray_bar_look.cpp
)
quaymark_ui_sources(
  panel_empty_state.cpp
  grouped_port_list.cpp
  menu_bar_controller.cpp
  panel_blocks.cpp
  panel_footer.cpp
  panel_port_row.cpp
  panel_window.cpp
  panel_page.cpp
  status_glyph.cpp
  tray_desktop.cpp
)

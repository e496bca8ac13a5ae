# The main window: the ports pages and their rows. Models (*_model.cpp) and other pure logic go to
# core; widgets to the UI module. Add each new file by name.
quaymark_core_sources(
  port_row_model.cpp
  ports_page_model.cpp
)
quaymark_ui_sources(
  leaving_row.cpp
  port_row.cpp
  ports_page.cpp
  slide_box.cpp
)

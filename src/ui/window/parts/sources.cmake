# The main window: pieces several pages share (grids, headers, symbols, badges, card motion,
# previews, the window's view model and page kinds). Models (*_model.cpp) and other pure logic go to
# core; widgets to the UI module. Add each new file by name.
quaymark_core_sources(
  main_view_model.cpp
  overview_model.cpp
  port_badges_model.cpp
  sidebar_item.cpp
  sidebar_model.cpp
  web_preview_model.cpp
)
quaymark_ui_sources(
  adaptive_grid.cpp
  empty_page.cpp
  hover_lift.cpp
  window_parts.cpp
  page_header.cpp
  port_badges.cpp
  symbol_badge.cpp
  symbol_view.cpp
  web_preview_image.cpp
)

# The main window. Models (*_model.cpp) and other pure logic go to core; widgets to the UI
# module. Add each new file by name.
quaymark_core_sources(
  appear_in_model.cpp
  error_banner_model.cpp
  main_view_model.cpp
  overview_model.cpp
  sites_model.cpp
  sidebar_item.cpp
  sidebar_model.cpp
)
quaymark_ui_sources(
  appear_in.cpp
  empty_page.cpp
  error_banner_view.cpp
  adaptive_grid.cpp
  hover_lift.cpp
  main_window.cpp
  main_window_controller.cpp
  overview_cards.cpp
  overview_page.cpp
  page_factory.cpp
  page_header.cpp
  sidebar_view.cpp
  sites_page.cpp
  symbol_badge.cpp
  symbol_view.cpp
)

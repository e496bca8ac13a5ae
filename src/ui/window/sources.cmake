# The main window. Models (*_model.cpp) and other pure logic go to core; widgets to the UI
# module. Add each new file by name.
quaymark_core_sources(
  activity_model.cpp
  appear_in_model.cpp
  error_banner_model.cpp
  main_view_model.cpp
  new_stack_model.cpp
  palette_model.cpp
  sidebar_item.cpp
  sidebar_model.cpp
  stacks_model.cpp
  two_press_model.cpp
)
quaymark_ui_sources(
  appear_in.cpp
  empty_page.cpp
  error_banner_view.cpp
  hover_lift.cpp
  main_window.cpp
  main_window_controller.cpp
  new_stack_sheet.cpp
  page_factory.cpp
  page_header.cpp
  sidebar_view.cpp
  stacks_page.cpp
  symbol_view.cpp
)

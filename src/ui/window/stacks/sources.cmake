# The main window: the Stacks page and the new-stack sheet. Models (*_model.cpp) and other pure
# logic go to core; widgets to the UI module. Add each new file by name.
quaymark_core_sources(
  new_stack_model.cpp
  stacks_model.cpp
)
quaymark_ui_sources(
  new_stack_sheet.cpp
  stacks_page.cpp
)

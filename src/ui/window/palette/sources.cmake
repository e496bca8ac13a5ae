# The main window: the command palette. Models (*_model.cpp) and other pure logic go to core;
# widgets to the UI module. Add each new file by name.
quaymark_core_sources(
  palette_model.cpp
)
quaymark_ui_sources(
  palette_list.cpp
  palette_transition.cpp
  palette_sheet.cpp
)

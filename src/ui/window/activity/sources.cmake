# The main window: the Activity page. Models (*_model.cpp) and other pure logic go to core; widgets
# to the UI module. Add each new file by name.
quaymark_core_sources(
  activity_model.cpp
)
quaymark_ui_sources(
  activity_page.cpp
)

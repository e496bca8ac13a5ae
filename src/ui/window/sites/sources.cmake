# The main window: the Sites page. Models (*_model.cpp) and other pure logic go to core; widgets to
# the UI module. Add each new file by name.
quaymark_core_sources(
  sites_model.cpp
)
quaymark_ui_sources(
  sites_page.cpp
)

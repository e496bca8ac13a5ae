# The main window: the Overview page and its cards. Models (*_model.cpp) and other pure logic go to
# core; widgets to the UI module. Add each new file by name.
quaymark_ui_sources(
  overview_cards.cpp
  overview_page.cpp
)

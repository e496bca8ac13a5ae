# Models (*_model.cpp) and other pure logic go to core; widgets to the UI module.
quaymark_core_sources(
  general_settings_model.cpp
  intent_texts.cpp
  intents.cpp
  welcome_model.cpp
)
quaymark_ui_sources(
  general_settings_view.cpp
  settings_form.cpp
  switch_toggle.cpp
  text_label.cpp
  welcome_sheet.cpp
)

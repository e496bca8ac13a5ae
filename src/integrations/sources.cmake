# Models (*_model.cpp) and other pure logic go to core; widgets and Qt adapters to the UI module.
# Add each new file by name.
quaymark_core_sources(
  about_settings_model.cpp
  general_settings_model.cpp
  intent_texts.cpp
  intents.cpp
  shortcut_settings_model.cpp
  update_settings_model.cpp
  updater.cpp
  welcome_model.cpp
)
quaymark_ui_sources(
  about_settings_page.cpp
  general_settings_page.cpp
  intents_service.cpp
  settings_form.cpp
  settings_window.cpp
  shortcut_settings_page.cpp
  update_settings_page.cpp
  welcome_sheet.cpp
)

# The About tab's version line: the project's version and the build's number.
set(QUAYMARK_BUILD_NUMBER "1" CACHE STRING "The build's number, shown after the version in About")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/about_settings_model.cpp PROPERTIES COMPILE_DEFINITIONS
  "QUAYMARK_VERSION=\"${PROJECT_VERSION}\";QUAYMARK_BUILD=\"${QUAYMARK_BUILD_NUMBER}\"")

# Models (*_model.cpp) and other pure logic go to core; widgets and Qt adapters to the UI module.
# Add each new file by name.
quaymark_core_sources(
  global_hot_key.cpp
  key_table.cpp
  update_settings_model.cpp
  updater.cpp
)
quaymark_ui_sources(
  hot_key_back_ends.cpp
  kde_hot_key.cpp
  portal_hot_key.cpp
  settings_window.cpp
  x11_hot_key.cpp
)

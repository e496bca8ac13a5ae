# The app's Wayland shell plugin: the panel as a layer surface where the compositor offers the
# wlr layer shell (a Qt plugin of its own, loaded by Qt's Wayland platform).
quaymark_shell_sources(
  activation_tokens.cpp
  layer_shell_integration.cpp
  layer_popup.cpp
  layer_shell_plugin.cpp
  layer_surface.cpp
  popup_parent.cpp
)

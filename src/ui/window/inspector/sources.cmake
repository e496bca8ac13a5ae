# The main window: the port inspector and its cards. Models (*_model.cpp) and other pure logic go to
# core; widgets to the UI module. Add each new file by name.
quaymark_core_sources(
  health_check_model.cpp
  logs_block_model.cpp
  inspector_actions_model.cpp
  phone_card_model.cpp
  port_inspector_model.cpp
  usage_card_model.cpp
)
quaymark_ui_sources(
  card_parts.cpp
  health_check_card.cpp
  logs_block.cpp
  inspector_actions.cpp
  phone_card.cpp
  port_inspector.cpp
  sparkline.cpp
  usage_card.cpp
  web_preview_card.cpp
)

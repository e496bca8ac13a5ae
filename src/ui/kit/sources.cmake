# Pure presentation logic (models, rows, texts, styles): core, no Qt. Widgets that draw it live
# in widgets/ and are listed there. Add each new file by name.
quaymark_core_sources(
  activity_sessions.cpp
  appear_in_model.cpp
  calendar_days.cpp
  color.cpp
  contrast.cpp
  kit_geometry.cpp
  named_colors.cpp
  port_badges.cpp
  port_filter.cpp
  port_menu_model.cpp
  port_names.cpp
  row_entries.cpp
  row_layout.cpp
  row_reconciler.cpp
  row_text.cpp
  shortcut_hint.cpp
  spring_curve.cpp
  symbol_table.cpp
  timed_state.cpp
  tool_style.cpp
  tray_presence_model.cpp
)

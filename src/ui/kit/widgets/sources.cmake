# Qt widgets of the kit: the UI module. Add each new file by name, e.g.
# quaymark_ui_sources(
#   symbol_label.cpp
# )
quaymark_ui_sources(
  app_icon.cpp
  appear_in.cpp
  appearance.cpp
  armed_capsule.cpp
  card_frame.cpp
  clamped_label.cpp
  clock_ticks.cpp
  continuous_rect.cpp
  elided_label.cpp
  divider.cpp
  health_dot.cpp
  icon_button.cpp
  icon_tile.cpp
  keycaps.cpp
  keyed_views.cpp
  link_button.cpp
  kit_colors.cpp
  kit_fonts.cpp
  kit_icon_engine.cpp
  kit_paint.cpp
  kit_style.cpp
  logo_images.cpp
  motion.cpp
  overhang_layer.cpp
  palette_binding.cpp
  port_menu.cpp
  port_pill.cpp
  prominent_button.cpp
  pulse_ring.cpp
  qt_key_event.cpp
  reduce_motion.cpp
  rolling_number.cpp
  rounded_fill.cpp
  scroll_bar_reveal.cpp
  switch_toggle.cpp
  symbol_painter.cpp
  text_label.cpp
  visual_effect_background.cpp
  widget_lifetime.cpp
)

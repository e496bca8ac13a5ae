# Qt widgets of the kit: the UI module. Add each new file by name, e.g.
# quaymark_ui_sources(
#   symbol_label.cpp
# )

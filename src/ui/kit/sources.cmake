# Pure presentation logic (models, rows, texts, styles): core, no Qt. Widgets that draw it live
# in widgets/ and are listed there. Add each new file by name.
quaymark_core_sources(
  row_reconciler.cpp
)

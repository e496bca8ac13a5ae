# main.cpp is the executable and links core only; the rest is loaded with the UI module.
quaymark_main_sources(main.cpp)
quaymark_ui_sources(
  app_commands.cpp
  app_delegate.cpp
  app_entry.cpp
  stall_probe.cpp
)

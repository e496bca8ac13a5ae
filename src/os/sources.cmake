# What the operating system offers, wrapped once, and the locale-free text helpers those wrappers
# need. Below discovery and platform: includes nothing of ours outside this folder.
quaymark_core_sources(
  child_spawn.cpp
  executable_lookup.cpp
  file_watch.cpp
  pidfd.cpp
  pidfd_signals.cpp
  proc_root.cpp
  proc_stat.cpp
  process_signal.cpp
  stop_journal.cpp
  text_parsing.cpp
  tool_paths.cpp
  unicode_library.cpp
  user_folders.cpp
  utf8.cpp
)

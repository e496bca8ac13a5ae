quaymark_core_sources(
  command_line.cpp
  install_command.cpp
  kill_port.cpp
  open_port.cpp
  port_table.cpp
  start_app.cpp
  terminal_output.cpp
)

# Where `cmake --install` puts the executable: what the install command links when the running
# executable cannot be found.
include(GNUInstallDirs)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/install_command.cpp PROPERTIES COMPILE_DEFINITIONS
  "QUAYMARK_INSTALLED_EXECUTABLE=\"${CMAKE_INSTALL_FULL_LIBDIR}/quaymark/quaymark\"")

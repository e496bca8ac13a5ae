# The folders of src/ by layer, lowest first. A file may include files of its own folder and of
# folders on lower ranks; folders on one rank never include each other (discovery and platform
# both stand on os; the three features share the kit and core, not each other's files).
set(QUAYMARK_FOLDER_RANKS
  "os async snapshot"            # the system, the runtime, the preview helper's wire protocol
  "discovery platform platform/layer_shell" # scanning; the platform interfaces and their file-based forms; the Wayland shell plugin
  "store cli"                    # the store; the command line
  "ui/kit platform/linux"        # the kit's models; the Qt, D-Bus and X11 adapters
  "ui/kit/widgets"               # the kit's widgets
  "ui/menubar ui/window integrations" # the features
  "app"                          # start-up, which wires everything
)

# The main window's folders, lowest first, ranked among themselves; to every other folder
# each stands where ui/window stands above.
set(QUAYMARK_FOLDER_RANKS_IN_ui/window
  "parts" # what several pages share
  "activity inspector palette sites stacks" # pages
  "overview ports" # pages that show pieces of those below
  "shell" # the window, which builds the pages
)

# Includes between the features that are still to move, as "<file>|<included file>", both under
# src/. Remove a line once its helper has moved; a line that no longer matches is reported.
set(QUAYMARK_FOLDER_EXCEPTIONS)

# Helpers shared by the benchmark scripts; sourced, not run.

# Microseconds one command takes, its output discarded.
elapsed() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || true
  local end=$EPOCHREALTIME
  echo $(( (${end/./} - ${start/./}) ))
}

# The median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A process's own CPU ticks (utime + stime) and those of its reaped children (cutime + cstime).
own_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
child_ticks() { awk '{ sub(/^.*\) /, ""); print $14 + $15 }' "/proc/$1/stat"; }

load_average() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"; }

# start_listeners OUT FOLDER COUNT [MODE]: COUNT loopback listening sockets in processes of
# PER_PROCESS (default 10) sockets each, all test_listener run from FOLDER (a project folder, so
# every socket is a dev port). MODE: "silent" (default: accepted by the kernel, never answered,
# the health probe's worst case), "close" (closed at once) or "http" (a 200 reply). Their PIDs go
# to the array LISTENER_PIDS.
LISTENER_PIDS=()
start_listeners() {
  local out=$1 folder=$2 count=$3 mode=${4:-silent} per=${PER_PROCESS:-10}
  local flags=() left=$count i=0
  case $mode in
    silent) flags=(--silent) ;;
    http) flags=(--http) ;;
  esac
  while ((left > 0)); do
    local n=$((left < per ? left : per))
    (cd "$folder" && exec "$out/test_listener" "${flags[@]}" "--repeat=$n" 127.0.0.1:0) >"$folder/.ports.$i" &
    LISTENER_PIDS+=($!)
    left=$((left - n))
    i=$((i + 1))
  done
  local j
  for ((j = 0; j < i; j++)); do
    while [ ! -s "$folder/.ports.$j" ]; do sleep 0.02; done
  done
  rm -f "$folder"/.ports.*
}

# The CPU ticks (own) of every descendant of a process, as "pid ticks" lines.
descendant_ticks() {
  local pid kids
  kids=$(cat /proc/"$1"/task/*/children 2>/dev/null || true)
  for pid in $kids; do
    echo "$pid $(own_ticks "$pid" 2>/dev/null || echo 0)"
    descendant_ticks "$pid"
  done
}

stop_listeners() {
  ((${#LISTENER_PIDS[@]})) || return 0
  kill "${LISTENER_PIDS[@]}" 2>/dev/null || true
  wait "${LISTENER_PIDS[@]}" 2>/dev/null || true
  LISTENER_PIDS=()
}

# The private bus's own chatter: its limits, and the desktop services it starts on demand.
without_bus_noise() {
  grep --line-buffered -v -e 'fd limit' -e 'dbus-daemon\[' -e 'xdg-desktop-portal' -e 'pw\.conf' \
    -e 'SpiRegistry' -e '^$' || true
}

# Runs the rest of the calling script in a session of its own: its own network namespace with only
# the loopback up (so other people's listeners on this machine are not counted; as root, skipped
# with PRIVATE_NET=0 or when it cannot be made), and with DISPLAY=1 also an X display (Xvfb) and a
# private session bus. Call as `in_private_session [display] "$@"` at the top.
in_private_session() {
  local display=$1
  shift
  [ "${QUAYMARK_BENCH_SESSION:-}" = 1 ] && return
  export QUAYMARK_BENCH_SESSION=1
  local run=(bash "$0" "$@")
  if [ "$display" = display ]; then
    run=(xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "${run[@]}")
  fi
  if [ "${PRIVATE_NET:-1}" = 1 ] && unshare --net true 2>/dev/null; then
    exec unshare --net -- bash -c 'ip link set lo up && exec "$@"' bash "${run[@]}" 2> >(without_bus_noise >&2)
  fi
  exec "${run[@]}" 2> >(without_bus_noise >&2)
}

# Starts the test tray (a StatusNotifierWatcher with a host) on the session bus; its PID goes to
# WATCHER_PID.
start_tray_watcher() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../tests/support/fake_status_notifier_watcher.py" >"$fifo" &
  WATCHER_PID=$!
  read -r _ <"$fifo"
  rm -f "$fifo"
}

# The command palette's entry for a page, empty for the pages it does not offer.
palette_title() {
  case $1 in
    overview) echo "Go to Overview" ;; all-ports) echo "Go to All Ports" ;; watched) echo "Go to Watched" ;;
    stacks) echo "Go to Stacks" ;; activity) echo "Go to Activity" ;;
  esac
}

# Where a page's sidebar row lies in the window, for the pages the command palette does not offer
# (the rows have fixed heights).
sidebar_row() {
  case $1 in
    web) echo 146 ;; services) echo 174 ;; other) echo 202 ;;
  esac
}

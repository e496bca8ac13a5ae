#!/usr/bin/env bash
# The app's own CPU and memory, and the UI thread's longest stall, at 10, 500 and 2,000 listening
# sockets (SIZES), in each state (STATES): hidden (no window, panel closed), the panel open, and
# the main window on each page. For each size and state it starts the app afresh with its
# settings in a scratch folder, brings it into the state, lets it settle (SETTLE, 10 s) and then
# measures over DURATION (30 s): the CPU ticks of the app's process as a share of one core (its own,
# and apart from that its reaped children: tool runs), its resident memory at the end, and the
# longest lateness of a 10-ms timer on its UI thread (QUAYMARK_STALL_PROBE). Runs on a display and
# session bus of its own (Xvfb, openbox, the test tray). The listeners are test_listener
# processes of PER_PROCESS (10) sockets each, run from a project folder so every socket is a dev
# port; MODE "silent" (default) accepts no connection, so every health probe waits for its
# time-out; "http" answers 200, so web servers respond, their dots pulse and their pages are
# captured unless PREVIEWS is "off". PROBE=off runs without the stall probe (it costs about half a
# percent of a core), so idle figures measure the app alone; the stall column then shows "–".
# Usage: bench/app_load.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session display "$@"
out=$(realpath "${1:-build/out}")
sizes=${SIZES:-10 500 2000}
states=${STATES:-hidden panel overview all-ports web services other watched stacks activity}
seconds=${DURATION:-30}
settle=${SETTLE:-10}
mode=${MODE:-silent}
previews=${PREVIEWS:-on}
probe=${PROBE:-on}
ulimit -n 4096 2>/dev/null || ulimit -n "$(ulimit -Hn)"

work=$(mktemp -d)
mkdir -p "$work/project" "$work/shots"
wm=
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
fi
start_tray_watcher
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  stop_listeners
  kill "$WATCHER_PID" ${wm:+"$wm"} 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p -m 700 "$work/home"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" \
  XDG_RUNTIME_DIR="$work/home" QUAYMARK_INSTANCE_NAME=org.quaymark.BenchLoad
hz=$(getconf CLK_TCK)

# The main window's X id, once it is mapped.
main_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --classname '^quaymark$' 2>/dev/null | head -1) && [ -n "$id" ] && {
      echo "$id"
      return
    }
    sleep 0.1
  done
  return 1
}

enter_state() {
  local state=$1 window
  case $state in
    hidden) return ;;
    panel)
      "$out/quaymark" --toggle-panel >/dev/null 2>&1
      return
      ;;
  esac
  window=$(main_window)
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
  if [ -n "$(palette_title "$state")" ]; then
    xdotool key ctrl+k
    sleep 0.5
    xdotool type --delay 20 "$(palette_title "$state")"
    sleep 0.3
    xdotool key Return
  else
    xdotool mousemove --window "$window" 80 "$(sidebar_row "$state")" click 1
  fi
  # Out of the way, so no hover stays on a row.
  xdotool mousemove 1590 990
  [ -n "${SHOTS:-}" ] && { sleep 1; import -window root "$work/shots/$state.png" 2>/dev/null && cp "$work/shots/$state.png" "$SHOTS/"; }
  return 0
}

printf '%-9s %-10s %8s %8s %8s %8s %9s\n' listeners state "own %" "tools %" "helper %" "RSS MiB" "stall ms"
for n in $sizes; do
  start_listeners "$out" "$work/project" "$n" "$mode"
  for state in $states; do
    show=false
    case $state in hidden | panel) ;; *) show=true ;; esac
    mkdir -p "$HOME/.config/quaymark"
    shown=true
    [ "$previews" = off ] && shown=false
    echo "{\"hasSeenWelcome\": true, \"showWindowAtLaunch\": $show, \"showWebPreviews\": $shown}" \
      >"$HOME/.config/quaymark/defaults.json"
    : >"$work/stall"
    if [ "$probe" = off ]; then
      "$out/quaymark" >>"$work/log" 2>&1 &
    else
      QUAYMARK_STALL_PROBE="$work/stall" "$out/quaymark" >>"$work/log" 2>&1 &
    fi
    app=$!
    sleep 2
    enter_state "$state"
    sleep "$settle"
    own0=$(own_ticks "$app")
    kids0=$(child_ticks "$app")
    descendant_ticks "$app" >"$work/helpers0"
    mark=$(wc -l <"$work/stall")
    sleep "$seconds"
    own1=$(own_ticks "$app")
    kids1=$(child_ticks "$app")
    descendant_ticks "$app" >"$work/helpers1"
    # Helpers (the page-preview process) that lived through the whole measurement.
    helpers=$(awk 'NR == FNR { t[$1] = $2; next } $1 in t { s += $2 - t[$1] } END { print s + 0 }' \
      "$work/helpers0" "$work/helpers1")
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app/status")
    stall=$(tail -n +"$((mark + 1))" "$work/stall" | awk 'BEGIN { m = 0 } $2 > m { m = $2 } END { printf "%.1f", m }')
    [ "$probe" = off ] && stall="–"
    kill "$app"
    wait "$app" 2>/dev/null || true
    app=
    awk -v n="$n" -v s="$state" -v o=$((own1 - own0)) -v k=$((kids1 - kids0)) -v h="$helpers" -v hz="$hz" \
      -v t="$seconds" -v rss="$rss" -v stall="$stall" 'BEGIN {
      printf "%-9d %-10s %8.2f %8.2f %8.2f %8.1f %9s\n", n, s, o / hz / t * 100, k / hz / t * 100,
        h / hz / t * 100, rss / 1024, stall
    }'
  done
  stop_listeners
done
load_average

#!/usr/bin/env bash
# The shown window at rest under Wayland: the app's own CPU, as a share of one core, with its main
# window open on each page (PAGES) and nothing changing on screen, at each output scale (SCALES,
# "1 2"). Runs the headless sway the layer-shell tests use (pixman renderer, as nobody when root;
# no title bars, so the window's points are the output's), on a private session bus, with
# LISTENERS (5) listeners of one socket each that close every connection at once (their health
# settles at once, so nothing changes after the first pass). For each scale and page it starts the
# app afresh (welcome seen, window shown at launch), brings the page up (through the command
# palette, or a click of the tests' virtual pointer on the sidebar for the pages the palette does
# not offer), lets it settle SETTLE (8) seconds and measures over DURATION (20) seconds, with the
# main thread's voluntary context switches a second beside it. Each scale ends with the floor:
# bench_minimal_pulse (one dot pulsing as the app's do, in a bare Qt window) on the same compositor.
# Usage: bench/wayland_idle.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session nodisplay "$@"
out=$(realpath "${1:-build/out}")
scales=${SCALES:-1 2}
pages=${PAGES:-overview all-ports web services other watched stacks activity}
listeners=${LISTENERS:-5}
seconds=${DURATION:-20}
settle=${SETTLE:-8}
for tool in sway wtype setpriv dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ "${QUAYMARK_BENCH_BUS:-}" = 1 ] ||
  exec env QUAYMARK_BENCH_BUS=1 dbus-run-session -- bash "$0" "$@"

work=$(mktemp -d)
chmod 755 "$work"
mkdir -p "$work/project" "$work/run" "$work/home"
chmod 700 "$work/run" "$work/home"
width=1280 height=800
sway= keyboard= app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  stop_listeners
  [ -n "$keyboard" ] && kill "$keyboard" 2>/dev/null
  [ -n "$sway" ] && kill "$sway" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
PER_PROCESS=1 start_listeners "$out" "$work/project" "$listeners" close

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" \
  XDG_RUNTIME_DIR="$work/run" QUAYMARK_INSTANCE_NAME=org.quaymark.BenchWaylandIdle \
  QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
unset DISPLAY WAYLAND_DISPLAY
hz=$(getconf CLK_TCK)

# Starts sway at a scale; the socket's full path goes to WAYLAND_DISPLAY.
start_sway() {
  local scale=$1 run="$work/sway-$1"
  mkdir -p "$run"
  printf 'output HEADLESS-1 resolution %dx%d position 0 0 scale %s\nxwayland disable\nfocus_follows_mouse no\ndefault_border none\n' \
    $((width * scale)) $((height * scale)) "$scale" >"$run/sway.conf"
  local as=()
  if [ "$(id -u)" = 0 ]; then
    chown -R nobody:nogroup "$run"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  env -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$run" HOME="$run" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "${as[@]}" sway -c "$run/sway.conf" >"$run/sway.log" 2>&1 &
  sway=$!
  local socket=
  for _ in $(seq 300); do
    socket=$(find "$run" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
    [ -n "$socket" ] && break
    sleep 0.1
  done
  [ -n "$socket" ] || { cat "$run/sway.log" >&2; exit 1; }
  export WAYLAND_DISPLAY=$socket
  sleep 0.5
  wtype -s 86400000 &
  keyboard=$!
}

stop_sway() {
  kill "$keyboard" "$sway" 2>/dev/null || true
  wait "$keyboard" "$sway" 2>/dev/null || true
  keyboard= sway=
}

enter_page() {
  local page=$1
  if [ -n "$(palette_title "$page")" ]; then
    wtype -M ctrl k -m ctrl
    sleep 0.5
    wtype -d 20 "$(palette_title "$page")"
    sleep 0.3
    wtype -k Return
  else
    "$out/virtual_click" 80 "$(sidebar_row "$page")" "$width" "$height"
  fi
  # The pointer out of the way, so no hover stays.
  "$out/virtual_click" $((width - 4)) $((height - 4)) "$width" "$height" move
}

# The main thread's voluntary context switches so far.
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/task/$1/status"; }

# measure SCALE NAME [PAGE] COMMAND...: starts the command, brings PAGE up if given, lets it
# settle and prints its CPU and switches over the measured time.
measure() {
  local scale=$1 name=$2 page=$3
  shift 3
  "$@" >>"$work/log" 2>&1 &
  app=$!
  if [ -n "$page" ]; then
    sleep 3
    enter_page "$page"
  fi
  sleep "$settle"
  local own0 own1 cs0 cs1
  own0=$(own_ticks "$app") cs0=$(switches "$app")
  sleep "$seconds"
  own1=$(own_ticks "$app") cs1=$(switches "$app")
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
  awk -v s="$scale" -v p="$name" -v o=$((own1 - own0)) -v c=$((cs1 - cs0)) -v hz="$hz" -v t="$seconds" 'BEGIN {
    printf "%-6s %-10s %8.2f %12.0f\n", s, p, o / hz / t * 100, c / t
  }'
}

printf '%-6s %-10s %8s %12s\n' scale page "own %" "switches/s"
for scale in $scales; do
  start_sway "$scale"
  for page in $pages; do
    mkdir -p "$HOME/.config/quaymark"
    echo '{"hasSeenWelcome": true, "showWindowAtLaunch": true, "showWebPreviews": false}' \
      >"$HOME/.config/quaymark/defaults.json"
    measure "$scale" "$page" "$page" "$out/quaymark"
  done
  # The floor: a bare Qt window pulsing one dot as the app's dots pulse, on the same compositor.
  [ -x "$out/bench_minimal_pulse" ] && measure "$scale" "bare pulse" "" "$out/bench_minimal_pulse"
  stop_sway
done
load_average

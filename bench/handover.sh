#!/usr/bin/env bash
# A second start's hand-over to the running app without a session bus (through the lock file and
# the local socket in $XDG_RUNTIME_DIR) while other clients of that socket send nothing and connect
# again as soon as they are closed: for each count of such clients (COUNTS: 0 16 100) it times
# `quaymark --toggle-panel` RUNS (5) times and prints the median and the number of runs that ended
# with status 0; then it measures the running app's CPU over DURATION (10 s) seconds with no
# client and with FLOOD (100) of them. Last, under faults: the app's CPU and the hand-over's time
# while one process connects and closes at once in a loop (after 3 s of it), at once after that
# flood, after the socket file was deleted, after a plain file took its place, after the lock file
# was deleted, and after the whole runtime folder was emptied and then removed (each hand-over
# must reach the running app: a start that makes a second one runs on and counts as failed).
# Usage: bench/handover.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
in_private_session "" "$@"
out=$(realpath "${1:-build/out}")
counts=${COUNTS:-0 16 100}
runs=${RUNS:-5}
seconds=${DURATION:-10}
flood=${FLOOD:-100}

work=$(mktemp -d)
app=
clients=
cleanup() {
  [ -n "$clients" ] && kill "$clients" 2>/dev/null
  [ -n "$app" ] && kill "$app" 2>/dev/null
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p -m 700 "$work/home" "$work/run"
# No session bus: no address, and none in the runtime folder.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_STATE_HOME="$work/home/.local/state" \
  XDG_RUNTIME_DIR="$work/run" QUAYMARK_INSTANCE_NAME=org.quaymark.BenchHandOver QT_QPA_PLATFORM=offscreen
socket="$XDG_RUNTIME_DIR/$QUAYMARK_INSTANCE_NAME.socket"
mkdir -p "$XDG_CONFIG_HOME/quaymark"
echo '{"hasSeenWelcome": true, "showWindowAtLaunch": false}' >"$XDG_CONFIG_HOME/quaymark/defaults.json"

# silent_clients COUNT: COUNT connections that send nothing, each opened again as soon as it is
# closed; returns once all are connected, their process in $clients.
silent_clients() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  /usr/bin/python3 - "$socket" "$1" >"$fifo" <<'EOF' &
import selectors, socket, sys, time
path, count = sys.argv[1], int(sys.argv[2])
sel = selectors.DefaultSelector()
def connect():
    while True:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        try:
            s.connect(path)
            sel.register(s, selectors.EVENT_READ)
            return
        except (BlockingIOError, ConnectionRefusedError, FileNotFoundError):
            s.close()
            time.sleep(0.001)
for _ in range(count):
    connect()
print("ready", flush=True)
while True:
    for key, _ in sel.select():
        s = key.fileobj
        try:
            data = s.recv(1)
        except BlockingIOError:
            continue
        except OSError:
            data = b""
        if not data:
            sel.unregister(s)
            s.close()
            connect()
EOF
  clients=$!
  read -r _ <"$fifo"
  rm -f "$fifo"
}

stop_clients() {
  [ -n "$clients" ] || return 0
  kill "$clients" 2>/dev/null || true
  wait "$clients" 2>/dev/null || true
  clients=
}

"$out/quaymark" >"$work/log" 2>&1 &
app=$!
while [ ! -S "$socket" ]; do sleep 0.05; done
sleep 2

# hand_overs LABEL: RUNS timed hand-overs.
hand_overs() {
  : >"$work/times"
  local ok=0 r start end status
  for ((r = 0; r < runs; r++)); do
    start=$EPOCHREALTIME
    status=0
    timeout 30 "$out/quaymark" --toggle-panel >>"$work/log" 2>&1 || status=$?
    end=$EPOCHREALTIME
    echo $(((${end/./} - ${start/./}) / 1000)) >>"$work/times"
    ((status == 0)) && ok=$((ok + 1))
  done
  printf '%-40s median %6d ms, %d of %d ended with 0\n' "$1" "$(median <"$work/times")" "$ok" "$runs"
}

for n in $counts; do
  ((n > 0)) && silent_clients "$n"
  hand_overs "hand-over with $n silent clients:"
  stop_clients
done

hz=$(getconf CLK_TCK)
for n in 0 "$flood"; do
  ((n > 0)) && silent_clients "$n"
  sleep 1
  t0=$(own_ticks "$app")
  sleep "$seconds"
  t1=$(own_ticks "$app")
  awk -v n="$n" -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "app CPU with %3d reconnecting clients: %.1f %% of a core\n", n, t / hz / s * 100 }'
  stop_clients
done

/usr/bin/python3 - "$socket" <<'EOF' &
import socket, sys
while True:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(sys.argv[1])
    except OSError:
        pass
    s.close()
EOF
clients=$!
sleep 3
t0=$(own_ticks "$app")
sleep "$seconds"
t1=$(own_ticks "$app")
awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "app CPU during a connect-close flood: %.1f %% of a core\n", t / hz / s * 100 }'
hand_overs "hand-over during the flood:"
stop_clients
hand_overs "hand-over at once after it:"
rm -f "$socket"
hand_overs "hand-over, the socket deleted:"
echo "not a socket" >"$work/file"
mv -f "$work/file" "$socket"
hand_overs "hand-over, a file in the socket's place:"
rm -f "$XDG_RUNTIME_DIR/$QUAYMARK_INSTANCE_NAME.lock"
hand_overs "hand-over, the lock file deleted:"
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
hand_overs "hand-over, the runtime folder emptied:"
rm -rf "$XDG_RUNTIME_DIR"
hand_overs "hand-over, the runtime folder removed:"
load_average

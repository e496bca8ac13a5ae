#!/usr/bin/env bash
# Page previews and memory: the tray app's resident set with previews on and off, and the
# snapshot helper's separately. The app never loads a web engine; the helper does, only while
# captures come. Last, the helper at rest: its CPU, and its memory after a page whose script and
# service worker keep allocating. Usage: bench/preview_memory.sh [output folder, default build/out]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath "${1:-build/out}")
settle=${SETTLE:-8}

work=$(mktemp -d)
cleanup() {
  [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A local page to capture.
mkdir -p "$work/site"
printf '<html><body style="background:#1e90ff"><h1>Preview</h1><p>%s</p></body></html>\n' "$(date)" \
  >"$work/site/index.html"
# And one whose script and service worker go on allocating after the page has loaded.
cat >"$work/site/allocating.html" <<'EOF'
<html><body><h1>Allocating</h1><script>
const held = [];
setInterval(() => held.push(new Uint8Array(4 << 20).fill(1)), 100);
navigator.serviceWorker.register('/worker.js');
</script></body></html>
EOF
cat >"$work/site/worker.js" <<'EOF'
const held = [];
setInterval(() => held.push(new Uint8Array(16 << 20).fill(1)), 100);
self.addEventListener('install', (e) => e.waitUntil(new Promise(() => {})));
EOF
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
until python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null; do
  sleep 0.1
done

rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# The app, idle, with the setting each way (a fresh home each time).
for setting in true false; do
  home="$work/home-$setting"
  mkdir -p "$home/.config/quaymark"
  printf '{"showWebPreviews": %s}\n' "$setting" >"$home/.config/quaymark/defaults.json"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_STATE_HOME=$home/.local/state QT_QPA_PLATFORM=offscreen \
    "$out/quaymark" >/dev/null 2>&1 &
  app=$!
  sleep "$settle"
  if grep -q WebEngine "/proc/$app/maps"; then engine=yes; else engine=no; fi
  echo "app, previews $setting: RSS $(rss "$app") KiB, web engine mapped: $engine"
  kill -TERM "$app"
  wait "$app" || true
done

# Captures through the helper, from a process that links only the core library, then the helper
# at rest (REST seconds, default 10), after an ordinary page and after the allocating one.
"$out/bench_preview_memory" "http://localhost:$port/" "${CAPTURES:-5}" "http://localhost:$port/allocating.html"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

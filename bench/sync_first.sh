#!/usr/bin/env bash
# Times the first sync (every item uploaded) of an N-item schedule with a
# Radicale or a xandikos started here on a free loopback port, as one
# whole process, and, when vdirsyncer is installed, vdirsyncer's first
# sync of the same to-dos (one file each) into a second collection of the
# same server. Prints wall-clock seconds.
#
# usage: bench/sync_first.sh [BUILD_DIR] [radicale|xandikos] [ITEMS]
# Needs Debian's radicale (with apache2-utils) or xandikos, and for the
# comparison vdirsyncer.
set -eu
build=${1:-build}
kind=${2:-radicale}
items=${3:-1000}
cli=$build/cli/hibinote-cli
make=$build/bench/hibinote_make_agenda_schedule
[ -x "$cli" ] && [ -x "$make" ] || { echo "build first: cmake --build $build" >&2; exit 2; }
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")

work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
umask 077
printf 'machine 127.0.0.1 login bench password %s\n' "$password" > "$work/.netrc"
if [ "$kind" = radicale ]; then
  printf '%s\n' "$password" | htpasswd -c -i -m "$work/users" bench 2>/dev/null
  cat > "$work/config" <<CONF
[server]
hosts = 127.0.0.1:$port
[auth]
type = htpasswd
htpasswd_filename = $work/users
htpasswd_encryption = md5
delay = 0
[storage]
filesystem_folder = $work/store
[rights]
type = owner_only
[logging]
level = warning
CONF
  radicale --config "$work/config" > "$work/server.log" 2>&1 &
  server=$!
  base="http://127.0.0.1:$port/bench"
else
  xandikos -d "$work/store" -l 127.0.0.1 -p "$port" --current-user-principal /bench/ --autocreate \
    > "$work/server.log" 2>&1 &
  server=$!
  base="http://127.0.0.1:$port/bench/calendars"
fi
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
mkcal() {
  curl -s -o /dev/null --netrc-file "$work/.netrc" -X MKCALENDAR "$1" -H 'Content-Type: application/xml' \
    --data '<?xml version="1.0"?><C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>'
}
url="$base/tasks/"
mkcal "$url"

"$make" "$work/big.scd" "$items" "$(date +%Y-%m-%d)"
export HOME=$work XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work
start=$(date +%s.%N)
/usr/bin/time -f "client cpu: %U s user, %S s system" -o "$work/time.out" "$cli" sync "$work/big.scd" "$url" > "$work/first.out" 2>&1 || { cat "$work/first.out"; exit 1; }
end=$(date +%s.%N)
echo "$kind: hibinote first sync of $items items: $(python3 -c "print(round($end - $start, 1))") s"
tail -n 1 "$work/first.out"
cat "$work/time.out"

if [ "${VDIRSYNCER:-1}" = 1 ] && command -v vdirsyncer > /dev/null; then
  # The same to-dos, one file each, as vdirsyncer's filesystem storage keeps them.
  mkdir -p "$work/vdir/tasks" "$work/vdirstatus"
  "$cli" export --ics "$work/big.scd" -o "$work/all.ics" > /dev/null
  python3 - "$work/all.ics" "$work/vdir/tasks" <<'PY'
import sys
text = open(sys.argv[1], newline='').read()
head = 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n'
parts = text.split('BEGIN:VTODO\r\n')[1:]
for i, part in enumerate(parts):
    body = part.split('END:VTODO\r\n')[0]
    with open(f'{sys.argv[2]}/{i}.ics', 'w', newline='') as f:
        f.write(head + 'BEGIN:VTODO\r\n' + body + 'END:VTODO\r\nEND:VCALENDAR\r\n')
PY
  mkcal "$base/vdir/"
  cat > "$work/vdirsyncer.conf" <<CONF
[general]
status_path = "$work/vdirstatus"
[pair bench]
a = "local"
b = "remote"
collections = null
[storage local]
type = "filesystem"
path = "$work/vdir/tasks"
fileext = ".ics"
[storage remote]
type = "caldav"
url = "$base/vdir/"
username = "bench"
password = "$password"
CONF
  vdirsyncer -c "$work/vdirsyncer.conf" discover < /dev/null > "$work/vdir.out" 2>&1
  start=$(date +%s.%N)
  vdirsyncer -c "$work/vdirsyncer.conf" sync > "$work/vdir.out" 2>&1 || { tail "$work/vdir.out"; exit 1; }
  end=$(date +%s.%N)
  echo "$kind: vdirsyncer first sync of $items items: $(python3 -c "print(round($end - $start, 1))") s"
fi

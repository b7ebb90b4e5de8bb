#!/usr/bin/env bash
# Times `hibinote-cli sync` of a 5459-item schedule (the most a schedule
# holds) with a Radicale started here on a free loopback port: the first
# sync once (every item uploaded), then idle syncs (nothing changed: one
# PROPFIND, one sync-collection REPORT, no write) as whole processes. The
# program's own share is its cpu time (user + system); the wall time adds
# the server's. Prints farm-bench's min, median and max of each.
#
# usage: bench/sync_idle.sh [BUILD_DIR] [RUNS]
# Needs Debian's radicale and apache2-utils (scripts/setup.sh installs them).
# The first sync's 5459 uploads keep Radicale busy for some twenty minutes
# (its time per upload grows with the collection); the tool's own part is
# a few seconds.
set -eu
build=${1:-build}
runs=${2:-21}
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
printf '%s\n' "$password" | htpasswd -c -i -m "$work/users" bench 2>/dev/null
umask 077
printf 'machine 127.0.0.1 login bench password %s\n' "$password" > "$work/.netrc"
cat > "$work/config" <<CONF
[server]
hosts = 127.0.0.1:$port
[auth]
type = htpasswd
htpasswd_filename = $work/users
htpasswd_encryption = md5
[storage]
filesystem_folder = $work/store
[rights]
type = owner_only
[logging]
level = warning
CONF
radicale --config "$work/config" > "$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
url="http://127.0.0.1:$port/bench/tasks/"
curl -s -o /dev/null --netrc-file "$work/.netrc" -X MKCALENDAR "$url" -H 'Content-Type: application/xml' \
  --data '<?xml version="1.0"?><C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav"><D:set><D:prop><C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set></D:prop></D:set></C:mkcalendar>'

"$make" "$work/big.scd" 5459 "$(date +%Y-%m-%d)"
export HOME=$work XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work
echo "first sync of 5459 items (once):"
farm-bench -n 1 --warmup 0 --timeout 3600 -- sh -c "exec '$cli' sync '$work/big.scd' '$url' >>'$work/first.out' 2>&1"
cat "$work/first.out"
echo "idle sync of 5459 items:"
farm-bench -n "$runs" --timeout 600 -- "$cli" sync "$work/big.scd" "$url"
"$cli" sync "$work/big.scd" "$url"

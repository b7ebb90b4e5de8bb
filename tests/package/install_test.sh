#!/usr/bin/env bash
# Builds the Debian package, installs it the way users do (apt-get install
# ./FILE.deb), runs the installed programs, and purges it again, checking
# that nothing it installed is left behind. Needs root (or sudo) and a
# machine where the package is not installed already; CI runs it after the
# test suite (.ci/run). HIBINOTE_DEB=FILE tests a package built before.
set -euo pipefail
cd "$(dirname "$0")/../.."

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

step() { printf '\n== %s\n' "$*"; }
fail() { echo "install_test: FAILED: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' hibinote 2>/dev/null | grep -q 'installed'; then
  fail "hibinote is installed on this machine already; the test installs and purges its own"
fi

if [ -n "${HIBINOTE_DEB:-}" ]; then
  deb=$(realpath "$HIBINOTE_DEB")
else
  step "building the package"
  ./scripts/build_deb.sh
  version=$(sed -n 's/^#define HIBINOTE_VERSION "\(.*\)"/\1/p' resources/version.h)
  deb=$PWD/build-deb/hibinote_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
fi
[ -f "$deb" ] || fail "no package at $deb"

work=$(mktemp -d)
installed=false
cleanup() {
  status=$?
  # The machine is left as it was, whatever failed.
  if $installed && dpkg-query -W -f='${Status}' hibinote 2>/dev/null | grep -q 'installed'; then
    echo "install_test: purging the package after a failure" >&2
    "${sudo_cmd[@]}" apt-get purge -y -qq hibinote >/dev/null || true
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

step "the package holds the manual pages and the completion"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/hibinote ./usr/bin/hibinote-cli ./usr/share/man/man1/hibinote.1.gz \
  ./usr/share/man/man1/hibinote-cli.1.gz ./usr/share/bash-completion/completions/hibinote-cli \
  ./usr/share/zsh/vendor-completions/_hibinote-cli \
  ./usr/share/metainfo/io.github.hibinote.hibinote.metainfo.xml ./usr/share/applications/hibinote.desktop \
  ./usr/share/mime/packages/hibinote.xml ./usr/share/icons/hicolor/scalable/apps/hibinote.svg \
  ./usr/share/systemd/user/hibinote-remind.timer ./usr/share/hibinote/autostart/hibinote-remind.desktop; do
  grep -q " $path\$" <<<"$contents" || fail "the package does not hold $path"
done
echo "ok"

step "apt-get install $deb"
installed=true
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
dpkg -L hibinote | sort >"$work/files"
echo "installed $(wc -l <"$work/files") paths"

step "the installed programs run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_STATE_HOME=$work/home/.local/state
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work"
/usr/bin/hibinote-cli sample work.scd
check=$(/usr/bin/hibinote-cli check work.scd)
echo "check: $check"
[[ $check =~ ^ok:\ [1-9][0-9]*\ items$ ]] || fail "check printed '$check'"
/usr/bin/hibinote-cli agenda work.scd >agenda.txt
/usr/bin/hibinote-cli agenda --json work.scd | grep -q '"overdue"' || fail "agenda --json has no overdue list"
echo "agenda: $(wc -l <agenda.txt) lines"
/usr/bin/hibinote-cli export --ics work.scd -o work.ics
/usr/bin/hibinote-cli import --ics --with-applications work.ics back.scd >/dev/null
cmp -s work.scd back.scd || fail "export and import through the installed tools changed the schedule"
echo "export and import: the same schedule"
app_version=$(/usr/bin/hibinote --version)
echo "hibinote --version: $app_version"
[ "$app_version" = "hibinote $(/usr/bin/hibinote-cli --version | cut -d' ' -f2)" ] || fail "hibinote --version: $app_version"
# The window program's toolkit and its plugins load: it prints without a display.
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/hibinote --print-pdf work.pdf work.scd
[ "$(head -c 5 work.pdf)" = "%PDF-" ] || fail "hibinote --print-pdf wrote no PDF"
echo "hibinote --print-pdf: $(stat -c %s work.pdf) bytes"
cd - >/dev/null

step "the triggers made the type and the entry known"
default=$(xdg-mime query default application/x-hibinote-schedule)
echo "xdg-mime query default application/x-hibinote-schedule: $default"
[ "$default" = hibinote.desktop ] || fail "the schedule type opens with '$default'"
grep -q '^application/x-hibinote-schedule=.*hibinote.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "mimeinfo.cache does not list hibinote.desktop"
grep -q 'application/x-hibinote-schedule:\*\.scd' /usr/share/mime/globs2 || fail "the MIME database has no *.scd"
echo "mimeinfo.cache and the MIME database know the schedule type"

step "the manual pages"
page=/usr/share/man/man1/hibinote-cli.1.gz
if [ -e "$page" ]; then
  found=$(man -w hibinote-cli)
  echo "man -w hibinote-cli: $found"
  [ "$found" = "$page" ] || fail "man -w hibinote-cli found '$found'"
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man hibinote-cli 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man hibinote-cli warns: $out"
  for name in hibinote hibinote-interchange hibinote-notify hibinote-sync; do
    man -w "$name" >/dev/null || fail "man -w $name finds nothing"
  done
else
  # Container images often keep dpkg from unpacking manual pages; that is
  # this machine's choice, which the test does not change.
  exclude=$(grep -hs '^path-exclude' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d/* | grep -m1 '/usr/share/man') ||
    fail "$page is in the package but was not installed, and dpkg excludes no manual pages"
  echo "not checked: dpkg's configuration here drops manual pages ($exclude); the package holds them (above)"
fi

step "Tab completion"
completed=$(bash -c 'source /usr/share/bash-completion/bash_completion
  _completion_loader hibinote-cli
  COMP_WORDS=(hibinote-cli ch); COMP_CWORD=1; COMP_LINE="hibinote-cli ch"; COMP_POINT=15
  _hibinote_cli hibinote-cli ch hibinote-cli; echo "${COMPREPLY[*]}"')
echo "hibinote-cli ch<TAB>: $completed"
[ "$completed" = check ] || fail "completion offered '$completed'"
# The installed files, through the project's own completion checks.
tests/check_bash_completion.sh /usr/share/bash-completion/completions/hibinote-cli /usr/bin/hibinote-cli ||
  fail "the installed bash completion"
zsh -f tests/check_zsh_completion.zsh /usr/share/zsh/vendor-completions /usr/bin/hibinote-cli ||
  fail "the installed zsh completion"
echo "ok: the installed bash and zsh completion pass their checks"

step "the user units are installed and off"
for unit in hibinote-remind.timer hibinote-remind.service hibinote-sync@.timer hibinote-sync@.service; do
  [ -f "/usr/share/systemd/user/$unit" ] || fail "no user unit $unit"
done
grep -qx 'ExecStart=/usr/bin/hibinote-cli notify' /usr/share/systemd/user/hibinote-remind.service ||
  fail "the reminder service does not start /usr/bin/hibinote-cli"
if find /etc/systemd/user -name 'hibinote*' 2>/dev/null | grep -q .; then
  fail "a hibinote unit is enabled for every user: $(find /etc/systemd/user -name 'hibinote*')"
fi
echo "ok: none is enabled in /etc/systemd/user"

step "apt-get purge hibinote"
"${sudo_cmd[@]}" apt-get purge -y -qq hibinote >/dev/null
installed=false
if dpkg-query -W -f='${Status}' hibinote 2>/dev/null | grep -q 'installed'; then
  fail "hibinote is still installed"
fi
left=0
while IFS= read -r path; do
  [ "$path" != /. ] || continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  # A folder that another package holds stays, rightly.
  if [ -d "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then continue; fi
  echo "left behind: $path" >&2
  left=1
done <"$work/files"
[ $left -eq 0 ] || fail "the purge left files behind"
if grep -qs 'hibinote' /usr/share/applications/mimeinfo.cache; then fail "mimeinfo.cache still names hibinote"; fi
if grep -qs 'x-hibinote-schedule' /usr/share/mime/globs2; then fail "the MIME database still knows the type"; fi
echo "ok: none of the $(wc -l <"$work/files") paths is left, and the databases forgot the type"

step "install_test: passed"

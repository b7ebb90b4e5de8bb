#!/usr/bin/env bash
# The built manual pages format without a warning, and name every command
# and option the programs' own usage texts name, so that the pages cannot
# fall behind the programs.
# usage: check_man_pages.sh MAN_DIR HIBINOTE_CLI HIBINOTE
set -uo pipefail
man_dir=$1 cli=$2 app=$3
failed=0
fail() { echo "$*" >&2; failed=1; }

for page in "$man_dir/hibinote.1" "$man_dir/hibinote-cli.1" "$man_dir/hibinote-interchange.1"; do
  [ -s "$page" ] || { fail "missing: $page"; continue; }
  # -k reads the UTF-8 input, -ww turns on every warning, -z formats only.
  out=$(groff -k -ww -z -man "$page" 2>&1) || fail "groff failed on $page"
  [ -z "$out" ] || fail "groff warns on $page: $out"
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)
    [ -z "$out" ] || fail "man -l warns on $page: $out"
    # No word is split by hyphenation (a break at a word's own hyphen is
    # left to the formatter).
    split=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | grep -m3 $'\xe2\x80\x90$')
    [ -z "$split" ] || fail "$page hyphenates: $split"
  fi
done

# The text a reader sees, with the formatting taken out.
text() { LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$1" 2>/dev/null | col -b; }
cli_text=$(text "$man_dir/hibinote-cli.1")
app_text=$(text "$man_dir/hibinote.1")

# Each command of the usage has an entry of its own under COMMANDS.
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands in hibinote-cli --help"
for command in $commands; do
  grep -qE "^ {7}$command( |$)" <<<"$cli_text" || fail "hibinote-cli.1 has no entry for '$command'"
  for option in $("$cli" "$command" --help | grep -oE -- '--[a-z][a-z-]*|(^| |\[)-o ' | tr -d '[ '); do
    grep -qF -- "$option" <<<"$cli_text" || fail "hibinote-cli.1 does not name $command's $option"
  done
done
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]*'); do
  grep -qF -- "$option" <<<"$cli_text" || fail "hibinote-cli.1 does not name $option"
done
for option in $("$app" --help | grep -oE -- '--[a-z][a-z-]*'); do
  grep -qF -- "$option" <<<"$app_text" || fail "hibinote.1 does not name $option"
done
# The tools hibinote-cli starts share one page, which names them all.
for tool in hibinote-notify hibinote-sync; do
  grep -qx '.so man1/hibinote-interchange.1' "$man_dir/$tool.1" || fail "$tool.1 does not lead to hibinote-interchange.1"
done
grep -q '^hibinote-interchange, hibinote-notify, hibinote-sync - ' <<<"$(text "$man_dir/hibinote-interchange.1" | sed -n '/^NAME/{n;s/^ *//;p}')" ||
  fail "hibinote-interchange.1 does not name the three tools"
exit $failed

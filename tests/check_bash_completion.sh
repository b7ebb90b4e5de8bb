#!/usr/bin/env bash
# hibinote-cli's bash completion as bash-completion runs it: each case sets
# the words of a command line, calls the completion function for the last
# word and compares what it offers with what it should.
# usage: check_bash_completion.sh COMPLETION_FILE HIBINOTE_CLI
set -uo pipefail
export LC_ALL=C
completion=$(realpath "$1")
cli=$(realpath "$2")
framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "bash-completion is not installed ($framework)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir plans
touch work.scd home.scd tasks.ics notes.txt plans/old.scd

# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"

failed=0
# offered WORD... : what the completion offers for the last WORD, sorted.
offered() {
  COMP_WORDS=(hibinote-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _hibinote_cli hibinote-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'
}

# expect "WHAT IT OFFERS (sorted)" WORD... : the last WORD is being completed.
expect() {
  local wanted=$1
  shift
  local got
  got=$(offered "$@")
  if [ "$got" != "$wanted" ]; then
    echo "hibinote-cli $*<TAB>: offered '$got', wanted '$wanted'" >&2
    failed=1
  fi
}

# The sub-commands.
expect "--help --version agenda check dump export import new notify predict sample sync" ""
expect "sample sync" s
expect "--help --version" --
# A sub-command's own options, and no other's.
expect "-- --force --help --no-wait --password-stdin --time-of-day --today" notify --
expect "-- --allow-http --cacert --help --netrc-file --password-stdin --timeout" sync --
expect "--with-applications" import --ics --w
expect "--encoding" export --ics work.scd --e
expect "-- --help" check --
# The values of an option.
expect "cp932 utf-8" export --csv --encoding ""
expect "" agenda --today ""
# Schedules where a schedule is expected, with the folders to go into.
expect "home.scd plans work.scd" check ""
expect "home.scd plans work.scd" agenda --today 2027-01-04 ""
expect "work.scd" export --ics w
expect "home.scd plans work.scd" notify work.scd ""
# A calendar to read, then the schedule to write.
expect "plans tasks.ics" import --ics ""
expect "home.scd plans work.scd" import --ics tasks.ics ""
expect "" import --ics tasks.ics out.scd ""
# An item's index and a collection's URL are not file names.
expect "home.scd plans work.scd" predict ""
expect "" predict work.scd ""
expect "" sync --timeout 10 work.scd ""
# Any file after -o and the login files' options.
expect "home.scd notes.txt plans tasks.ics work.scd" export --csv work.scd -o ""
# After --, a word starting with - is a file name.
expect "" check -- -

# Every command and option the tool's usage names is offered.
commands=$("$cli" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
[ -n "$commands" ] || { echo "no commands in hibinote-cli --help" >&2; failed=1; }
for command in $commands; do
  offered "" | tr ' ' '\n' | grep -qxF -- "$command" || { echo "command '$command' is not offered" >&2; failed=1; }
  for option in $("$cli" "$command" --help | grep -oE -- '--[a-z][a-z-]*|(^| |\[)-o ' | tr -d '[ '); do
    offered "$command" - | tr ' ' '\n' | grep -qxF -- "$option" || {
      echo "$command's option $option is not offered" >&2
      failed=1
    }
  done
done
exit $failed

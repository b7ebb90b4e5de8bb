#!/usr/bin/env zsh
# hibinote-cli's zsh completion in an interactive zsh on a terminal of its
# own: each case types a command line and Tab, and compares the line the
# completion leaves with what it should be (one match: completed in full).
# usage: check_zsh_completion.zsh COMPLETION_DIR HIBINOTE_CLI
emulate -L zsh
setopt extended_glob
zmodload zsh/zpty || { print -u2 "zsh/zpty is missing"; exit 1 }
dir=${1:A}
cli=${2:A}
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
mkdir $work/plans $work/home
touch $work/work.scd $work/wide.txt $work/tasks.ics $work/tasks.scd $work/plans/old.scd

# ^T writes the line to a file, so the test reads the buffer itself, not
# the terminal's echo.
HOME=$work/home zpty shell zsh -f -i
zpty -w shell "PS1='> '; fpath=($dir \$fpath); autoload -Uz compinit; compinit -u -d $work/zcompdump"
zpty -w shell "show-line() { print -r -- \"\$BUFFER\" > $work/line; }; zle -N show-line; bindkey '^T' show-line"
# Keys typed before the shell reads them in its line editor would be lost.
zpty -w shell "cd $work; print ready\$((6*7))"
zpty -r shell out '*ready42*'

failed=0
# expect LINE TYPED : the line after Tab.
expect() {
  local wanted=$1 typed=$2 i out got
  rm -f $work/line
  zpty -w -n shell "$typed"$'\t\C-t\C-u'
  # The terminal's output is read away, or the shell would stop on a full
  # terminal.
  for i in {1..100}; do
    while zpty -rt shell out 2>/dev/null; do :; done
    [[ -s $work/line ]] && break
    sleep 0.1
  done
  got=$(<$work/line) 2>/dev/null || got="(no line after 10 s)"
  if [[ $got != "$wanted" ]]; then
    print -u2 -r -- "typed '$typed<TAB>': got '$got', wanted '$wanted'"
    failed=1
  fi
}

expect 'hibinote-cli check ' 'hibinote-cli ch'
expect 'hibinote-cli sample ' 'hibinote-cli sa'
# Only schedules where a schedule goes: wide.txt does not compete.
expect 'hibinote-cli check work.scd ' 'hibinote-cli check w'
expect 'hibinote-cli agenda --today 2027-01-04 work.scd ' 'hibinote-cli agenda --today 2027-01-04 w'
# A calendar to read, then the schedule to write.
expect 'hibinote-cli import --ics tasks.ics ' 'hibinote-cli import --ics t'
expect 'hibinote-cli import --ics tasks.ics tasks.scd ' 'hibinote-cli import --ics tasks.ics t'
# A command's own options and an option's values.
expect 'hibinote-cli notify --no-wait ' 'hibinote-cli notify --no-'
expect 'hibinote-cli sync --netrc-file ' 'hibinote-cli sync --netr'
expect 'hibinote-cli export --csv --encoding cp932 ' 'hibinote-cli export --csv --encoding c'
# Any file after -o.
expect 'hibinote-cli export --ics work.scd -o wide.txt ' 'hibinote-cli export --ics work.scd -o wi'

# Each command of the usage has its branch, which names the command's options.
local -a names taken
names=(${(f)"$($cli --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')"})
(( $#names )) || { print -u2 "no commands in hibinote-cli --help"; failed=1 }
for command in $names; do
  branch= on=0
  for l in ${(f)"$(<$dir/_hibinote-cli)"}; do
    [[ $l == (#b)'      '([a-z |]##)')' && " ${match[1]//|/ } " == *" $command "* ]] && on=1
    (( on )) && branch+=$l$'\n'
    (( on )) && [[ $l == *';;' ]] && break
  done
  grep -q "^  '$command:" $dir/_hibinote-cli || { print -u2 "command $command is not offered"; failed=1 }
  [[ -n $branch ]] || { print -u2 "no branch for $command"; failed=1; continue }
  taken=(${(f)"$($cli $command --help | grep -oE -- '--[a-z][a-z-]*|(^| |\[)-o ' | tr -d '[ ')"})
  for option in $taken; do
    [[ $branch == *"'${option}["* || $branch == *"'("*")${option}["* || $branch == *'$help'* && $option == --help ||
      $branch == *'$password'* && $option == --password-stdin || $branch == *'$today'* && $option == --today ]] ||
      { print -u2 "the $command branch does not offer $option"; failed=1 }
  done
done
exit $failed

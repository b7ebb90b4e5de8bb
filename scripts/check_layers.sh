#!/usr/bin/env bash
# Fails when a file includes a header from a layer above its own.
# Layers, lowest first: resources (data for all), model, dialogs, view, app;
# interchange sits on model and resources, sync on those and interchange;
# cli (which starts the tools for what needs another library) and notify
# (the one program on the session bus) on model and resources alone. The
# plain-C++ layout libraries in dialogs/ and view/ (see the top
# CMakeLists.txt) include no Qt header and nothing above model/ but one
# another. A bare "name.h" means the file's own folder when it exists
# there, else model/ (whose folder is on the path).
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

allowed() {  # allowed FROM TO
  case "$1" in
    resources) [[ $2 == resources ]] ;;
    model) [[ $2 =~ ^(resources|model)$ ]] ;;
    dialogs) [[ $2 =~ ^(resources|model|dialogs)$ ]] ;;
    view) [[ $2 =~ ^(resources|model|dialogs|view)$ ]] ;;
    app) [[ $2 =~ ^(resources|model|dialogs|view|app)$ ]] ;;
    interchange) [[ $2 =~ ^(resources|model|interchange)$ ]] ;;
    sync) [[ $2 =~ ^(resources|model|interchange|sync)$ ]] ;;
    cli) [[ $2 =~ ^(resources|model|cli)$ ]] ;;
    notify) [[ $2 =~ ^(resources|model|notify)$ ]] ;;
    *) return 0 ;;
  esac
}

# The plain-C++ libraries inside the Qt folders, each file without its ending.
plain_cpp=(dialogs/chart_layout view/list_layout view/print_layout)

is_plain_cpp() {  # is_plain_cpp PATH: PATH is a file of those libraries
  local stem=${1%.*} p
  for p in "${plain_cpp[@]}"; do [[ $stem == "$p" ]] && return 0; done
  return 1
}

bad=0
for layer in resources model dialogs view app interchange sync cli notify; do
  [ -d "$layer" ] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      inc=${line#*\"}; inc=${inc%%\"*}
      if [[ $inc == */* ]]; then
        target=${inc%%/*} path=$inc
      elif [ -f "$(dirname "$file")/$inc" ]; then
        target=$layer path=$(dirname "$file")/$inc
      elif [ -f "model/$inc" ]; then
        target=model path=model/$inc
      else
        continue
      fi
      if ! allowed "$layer" "$target"; then
        echo "$file includes \"$inc\" from $target/, above $layer/" >&2
        bad=1
      elif is_plain_cpp "$file" && [[ ! $target =~ ^(resources|model)$ ]] && ! is_plain_cpp "$path"; then
        echo "$file includes \"$inc\": a plain-C++ library includes nothing above model/" >&2
        bad=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    if is_plain_cpp "$file" && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|qt|q[a-z0-9_]*\.h>)' "$file"; then
      echo "$file includes a Qt header: a plain-C++ library includes none" >&2
      bad=1
    fi
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
exit $bad

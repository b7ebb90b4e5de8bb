#!/usr/bin/env bash
# Fails when a file includes a header from a layer above its own.
# Layers, lowest first: resources (data for all), model, dialogs, view, app;
# interchange sits on model and resources, sync on those and interchange,
# cli on all of those; notify (the one program on the session bus) on
# resources and model (for the tools' shared main). A bare "name.h" means the file's own
# folder when it exists there, else model/ (whose folder is on the path).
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
    cli) [[ $2 =~ ^(resources|model|interchange|sync|cli)$ ]] ;;
    notify) [[ $2 =~ ^(resources|model|notify)$ ]] ;;
    *) return 0 ;;
  esac
}

bad=0
for layer in resources model dialogs view app interchange sync cli notify; do
  [ -d "$layer" ] || continue
  while IFS= read -r -d '' file; do
    while IFS= read -r line; do
      inc=${line#*\"}; inc=${inc%%\"*}
      if [[ $inc == */* ]]; then
        target=${inc%%/*}
      elif [ -f "$(dirname "$file")/$inc" ]; then
        target=$layer
      elif [ -f "model/$inc" ]; then
        target=model
      else
        continue
      fi
      if ! allowed "$layer" "$target"; then
        echo "$file includes \"$inc\" from $target/, above $layer/" >&2
        bad=1
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
exit $bad

#!/usr/bin/env bash
# The package's build-dependencies are installed by scripts/setup.sh, so
# that the package builds on a machine set up the project's way.
# usage: check_build_depends.sh SOURCE_DIR
set -uo pipefail
src=$1
listed=$(sed -n '/^packages=(/,/^)/p' "$src/scripts/setup.sh" | tr -s ' \t' '\n')
depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$src/debian/control" | sed '$d; s/^Build-Depends://' |
  tr ',' '\n' | sed 's/(.*)//; s/^[[:space:]]*//; s/[[:space:]]*$//' | sed '/^$/d; s/^debhelper-compat$/debhelper/')
[ -n "$depends" ] || { echo "no Build-Depends in debian/control" >&2; exit 1; }
failed=0
for package in $depends; do
  grep -qx -- "$package" <<<"$listed" || { echo "scripts/setup.sh does not install $package" >&2; failed=1; }
done
exit $failed

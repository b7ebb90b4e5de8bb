#!/usr/bin/env bash
# Builds the Debian package into build-deb/ (after installing what is
# missing) and checks it with lintian. The build runs in a copy of the
# sources under build-deb/, so that neither the tree nor the folder above
# it gets dpkg-buildpackage's files. JOBS sets the parallel build (default:
# every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

version=$(sed -n 's/^#define HIBINOTE_VERSION "\(.*\)"/\1/p' resources/version.h)
packaged=$(dpkg-parsechangelog -l debian/changelog -S Version)
if [ "$version" != "$packaged" ]; then
  echo "build_deb: debian/changelog is at $packaged, resources/version.h at $version;" \
    "add a changelog entry (dch -v $version)" >&2
  exit 1
fi

out=$PWD/build-deb
rm -rf "$out"
mkdir -p "$out/hibinote-$version"
# The sources as they are in the tree, committed or not, without builds.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$out/hibinote-$version"
else
  tar -c --exclude='./build*' --exclude=./.git . | tar -x -C "$out/hibinote-$version"
fi

(
  cd "$out/hibinote-$version"
  # terse: the compiler's messages without every command line.
  DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)} terse ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -b
)
rm -rf "${out:?}/hibinote-$version"

deb=$out/hibinote_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).deb
changes=$out/hibinote_${version}_$(dpkg-architecture -qDEB_HOST_ARCH).changes
# Errors and warnings fail the build; the kept tags are overridden in
# debian/hibinote.lintian-overrides with their reasons.
lintian --fail-on error,warning --info "$changes"
echo "build_deb: $deb"

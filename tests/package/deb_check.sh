#!/usr/bin/env bash
# The source package built as Debian builds it, from the release archive
# that `make dist` makes:
#   1. dpkg-source makes the source package (quorix_VERSION-REV.dsc);
#   2. dpkg-buildpackage -us -uc builds it in a clean bookworm chroot
#      (mmdebstrap --variant=buildd) holding only build-essential and the
#      Build-Depends, once with the tests and once with
#      DEB_BUILD_PROFILES=nocheck, in different folders, time zones and
#      times: the two sets of .deb files must be byte for byte the same;
#   3. lintian -I --pedantic on the .dsc, the .buildinfo and the .deb;
#   4. autopkgtest on a second clean chroot (mmdebstrap --variant=apt): the
#      package installed, the game played in a pty to its exit screen, its
#      options, and the package removed again.
# Needs root (the chroots) and the network of the package archive. The two
# chroot tarballs are kept under WORK/cache for a week.
#
# Usage: deb_check.sh RELEASE.tar.gz DEBIAN.tar WORK
# (DEBIAN.tar: the debian/ folder of the same commit, whole.)
set -euo pipefail

tarball=$(realpath "$1")
packaging=$(realpath "$2")
work=$(realpath -m "$3")
suite=bookworm
cache="$work/cache"
jobs=$(nproc)

say() { printf 'deb-check: %s\n' "$*"; }
die() { printf 'deb-check: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || die "needs root for the chroots (sudo make deb-check)"

# chroot_tarball VARIANT: the cached tarball of a clean chroot, made anew
# when it is missing or older than a week.
chroot_tarball() {
    local tar="$cache/$suite-$1.tar"
    if [ -z "$(find "$tar" -mtime -7 2>/dev/null)" ]; then
        mkdir -p "$cache"
        say "making a clean $suite chroot ($1)" >&2
        mmdebstrap --quiet --format=tar --variant="$1" "$suite" "$tar.new" >"$cache/mmdebstrap-$1.log" 2>&1 ||
            { cat "$cache/mmdebstrap-$1.log" >&2; die "mmdebstrap failed"; }
        mv "$tar.new" "$tar"
    fi
    printf '%s\n' "$tar"
}

# in_chroot ROOT COMMAND...: COMMAND run inside ROOT with /proc, /dev and
# /dev/pts of its own namespace; every mount ends with the command.
in_chroot() {
    local root=$1
    shift
    unshare --mount --pid --fork --kill-child --propagation private sh -ec '
        root=$1; shift
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/dev/shm"
        mount -t tmpfs tmpfs "$root/tmp"
        exec chroot "$root" "$@"' sh "$root" "$@"
}

# --- 1. The source package --------------------------------------------------
source_dir="$work/source"
rm -rf "$source_dir"
mkdir -p "$source_dir"
tar -C "$source_dir" -xzf "$tarball"
tree=$(basename "$(find "$source_dir" -mindepth 1 -maxdepth 1 -type d)")
name=$(dpkg-parsechangelog -l "$source_dir/$tree/debian/changelog" -SSource)
version=$(dpkg-parsechangelog -l "$source_dir/$tree/debian/changelog" -SVersion)
upstream=${version%-*}
[ "$tree" = "$name-$upstream" ] || die "the archive unpacks to $tree, not $name-$upstream"
rm -rf "${source_dir:?}/$tree/debian"
tar -C "$source_dir/$tree" -xf "$packaging"
cp "$tarball" "$source_dir/${name}_$upstream.orig.tar.gz"
(cd "$source_dir" && dpkg-source --build "$tree" >"$work/dpkg-source.log" 2>&1) ||
    { cat "$work/dpkg-source.log" >&2; die "dpkg-source failed"; }
dsc="${name}_$version.dsc"
say "source package $dsc"

# --- 2. Two builds in clean chroots ------------------------------------------
buildd=$(chroot_tarball buildd)

# build LABEL PROFILES TZ FOLDER: the binary packages in $work/LABEL.
build() {
    local label=$1 profiles=$2 tz=$3 folder=$4
    local root="$work/chroot-$label" out="$work/$label" log="$work/$label.log"
    rm -rf "$root" "$out"
    mkdir -p "$root" "$out"
    tar -C "$root" -xf "$buildd"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root$folder"
    cp "$source_dir/$dsc" "$source_dir/${name}_$upstream.orig.tar.gz" \
       "$source_dir/${name}_$version.debian.tar."* "$root$folder/"
    say "building $label${profiles:+ (DEB_BUILD_PROFILES=$profiles)} in $folder, TZ=$tz"
    local start=$SECONDS
    # Only the Build-Depends, without what they recommend, as a buildd has
    # them; built by a user of its own, not root, in an environment of its
    # own: nothing of the caller's (SHELL, TERM, DISPLAY, the locale) reaches
    # the build or its tests.
    if ! in_chroot "$root" sh -ec '
            folder=$1 dsc=$2 profiles=$3 tz=$4 jobs=$5
            export DEBIAN_FRONTEND=noninteractive
            apt-get update -qq
            apt-get build-dep -qq -y --no-install-recommends ${profiles:+-P "$profiles"} \
                "$folder/$dsc" >/dev/null
            useradd --create-home builder
            chown -R builder "$folder"
            cd "$folder"
            runuser -u builder -- dpkg-source --extract "$dsc" tree >/dev/null
            cd tree
            runuser -u builder -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
                HOME=/home/builder USER=builder LOGNAME=builder \
                TZ="$tz" DEB_BUILD_PROFILES="$profiles" \
                DEB_BUILD_OPTIONS="parallel=$jobs${profiles:+ nocheck}" \
                dpkg-buildpackage -us -uc' \
            sh "$folder" "$dsc" "$profiles" "$tz" "$jobs" >"$log" 2>&1; then
        tail -60 "$log" >&2
        die "$label: dpkg-buildpackage failed (whole log: $log)"
    fi
    cp "$root$folder"/*.deb "$root$folder"/*.buildinfo "$root$folder"/*.changes "$out/"
    cp "$source_dir/$dsc" "$source_dir/${name}_$upstream.orig.tar.gz" \
       "$source_dir/${name}_$version.debian.tar."* "$out/"
    rm -rf "$root"
    say "$label: $(cd "$out" && ls *.deb | tr '\n' ' ')in $((SECONDS - start)) s"
}

# Different folders, time zones (UTC+14 and UTC-12, POSIX-style) and times.
build with-tests "" XYZ-14 /build/quorix-first
build nocheck nocheck XYZ+12 /build/another/folder

# --- Reproducible: the same .deb files from both -----------------------------
for deb in "$work/with-tests"/*.deb; do
    other="$work/nocheck/$(basename "$deb")"
    [ -f "$other" ] || die "the nocheck build made no $(basename "$deb")"
    if ! cmp -s "$deb" "$other"; then
        if command -v diffoscope >/dev/null; then diffoscope "$deb" "$other" >&2 || true; fi
        die "$(basename "$deb") differs between the two builds"
    fi
done
say "reproducible: $(cd "$work/with-tests" && ls *.deb | tr '\n' ' ')byte for byte the same from both builds"

# --- The files the manual pages name are where they say ---------------------
deb="$work/with-tests/${name}_${version}_$(dpkg --print-architecture).deb"
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|')
man_paths=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/man/man6/*' |
    gzip -dc | sed 's/\\-/-/g' | grep -oE '/usr/share/(doc|games)/quorix/[A-Za-z0-9_./-]*[A-Za-z0-9_]' |
    sort -u)
for path in $man_paths; do
    printf '%s\n' "$contents" | grep -qxF "$path" || die "the manual pages name $path, which the package does not hold"
done
say "the $(printf '%s\n' "$man_paths" | wc -l) paths the manual pages name are in the package"

# --- 3. lintian ------------------------------------------------------------
# The one tag expected: a first upload closes its ITP bug, whose number the
# uploader has once the bug is filed.
expected='^W: quorix: initial-upload-closes-no-bugs \[usr/share/doc/quorix/changelog.Debian.gz:1\]$'
lintian -I --pedantic --tag-display-limit 0 "$work/with-tests/$dsc" \
    "$work/with-tests"/*.buildinfo "$work/with-tests"/*.deb >"$work/lintian.log" 2>&1 || true
sed 's/^/deb-check: lintian: /' "$work/lintian.log" | grep -v 'running with root privileges' || true
if grep -E '^[A-Z]: ' "$work/lintian.log" | grep -vqE "$expected"; then
    die "lintian has more to say than the ITP bug that the first upload is to close"
fi
say "lintian -I --pedantic on the .dsc, the .buildinfo and the .deb files: only the ITP bug to close"

# --- 4. autopkgtest on a second clean chroot ---------------------------------
# The testbed is a chroot of its own (autopkgtest's chroot server) inside a
# mount namespace that takes its /proc, /dev and /tmp away when it ends.
testbed_tar=$(chroot_tarball apt)
testbed="$work/testbed"
rm -rf "$testbed"
mkdir -p "$testbed"
tar -C "$testbed" -xf "$testbed_tar"
cp /etc/resolv.conf "$testbed/etc/resolv.conf"
deb="$work/with-tests/${name}_${version}_$(dpkg --print-architecture).deb"
if ! unshare --mount --pid --fork --kill-child --propagation private sh -ec '
        root=$1; shift
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount -t tmpfs tmpfs "$root/dev/shm"
        mount -t tmpfs tmpfs "$root/tmp"
        exec autopkgtest --apt-upgrade "$@" -- chroot "$root"' \
        sh "$testbed" "$deb" "$work/with-tests/$dsc" >"$work/autopkgtest.log" 2>&1; then
    cat "$work/autopkgtest.log" >&2
    die "autopkgtest failed"
fi
sed -n '/@@@@ summary/,$p' "$work/autopkgtest.log" | grep -E '^[a-z]+ +[A-Z]+' |
    sed 's/^/deb-check: autopkgtest: /'
# The last test removed the package: nothing of it is left in the testbed.
if in_chroot "$testbed" dpkg-query -W "$name" >/dev/null 2>&1 ||
        [ -n "$(find "$testbed/usr" -path '*quorix*' -print -quit)" ]; then
    die "the removed package left files in the testbed"
fi
rm -rf "$testbed"

# --- 5. make package: the same bytes from two folders and time zones --------
quick=()
for label in east west; do
    folder="$work/package-$label/$([ $label = east ] && echo quorix || echo another-folder)"
    rm -rf "$work/package-$label"
    mkdir -p "$folder"
    tar -C "$folder" --strip-components=1 -xzf "$tarball"
    tz=$([ $label = east ] && echo XYZ-14 || echo XYZ+12)
    (cd "$folder" && env -u SOURCE_DATE_EPOCH TZ=$tz make --no-print-directory package \
        JOBS="$jobs" >"$work/package-$label.log" 2>&1) ||
        { tail -30 "$work/package-$label.log" >&2; die "make package failed"; }
    quick+=("$(ls "$folder"/build-package/package/*.deb)")
done
cmp -s "${quick[0]}" "${quick[1]}" || die "make package made two different packages"
lintian -I --pedantic --tag-display-limit 0 "${quick[0]}" >"$work/lintian-package.log" 2>&1 || true
sed 's/^/deb-check: lintian (make package): /' "$work/lintian-package.log" |
    grep -v 'running with root privileges' || true
if grep -E '^[A-Z]: ' "$work/lintian-package.log" | grep -vqE "$expected"; then
    die "lintian has more to say on the make package .deb than the ITP bug"
fi
say "make package: $(basename "${quick[0]}") byte for byte the same from two folders and time zones"
say "all passed"

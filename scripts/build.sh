#!/usr/bin/env bash
# Set-up and build on a fresh Debian 12 machine, then run the program or the
# tests:
#   scripts/build.sh run | sim  installs and builds only what the programs need,
#                              then starts the window (sim: with the simulated card)
#   scripts/build.sh test | build  installs and builds everything (tests, benchmarks);
#                              test then runs every test
#   scripts/build.sh asan      sanitizer build in build-asan, then every test there
#   scripts/build.sh fuzz      fuzz targets built with clang in build-fuzz, run
#                              FUZZ_SECONDS (default 30) each
#   scripts/build.sh install   build, then cmake --install (PREFIX, default /usr/local),
#                              the group ql4s and the port service's privilege
#   scripts/build.sh package   the Debian packages ql4s-config and ql4s-setup in build-deb
#                              (PACKAGE_DIR), built with dpkg-buildpackage from a copy of
#                              the tree; then sudo apt install ./build-deb/ql4s-*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}

# What building and running the programs needs: the compiler and CMake, Qt
# and libjpeg (with the OpenGL headers Qt's CMake files ask for), rsvg-convert
# for the icon sizes the build renders, Qt's X11 plugin, and the fonts of the
# window's design. `run` and `sim` install only these.
PROGRAM_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev
                  libjpeg-dev librsvg2-bin qt6-qpa-plugins fonts-wine)
# The rest is for the tests, the package and the other tools:
# x11-utils (xwininfo, xprop), xdotool, openbox, imagemagick and xclip drive
# and watch the end-to-end tests; desktop-file-utils and appstream check the
# desktop entry and the metainfo; bash-completion tries the installed
# completion; debhelper builds the Debian packages and lintian checks them;
# adduser is what the packages depend on besides their libraries; libcap2-bin
# gives the port service its capability; debootstrap makes the fresh Debian
# the package test installs ql4s-config into; clang and its run-time make the
# fuzz build, Google Benchmark and Test the benchmarks;
# weston with xwayland and Qt's Wayland plugin make the Wayland session of
# the end-to-end tests (without the plugin Qt could not choose Wayland);
# dbus-daemon, at-spi2-core and python3-pyatspi read the program as a screen
# reader does; qemu-system-x86 and busybox-static boot the guest of the
# real-kernel tests (tests/vm/), which download their kernel package themselves.
TEST_PACKAGES=(fonts-wine xvfb xauth xdotool openbox imagemagick x11-utils xclip
               desktop-file-utils appstream bash-completion debhelper lintian adduser
               libcap2-bin debootstrap clang libclang-rt-14-dev libbenchmark-dev libgtest-dev
               weston xwayland qt6-wayland dbus-daemon at-spi2-core python3-pyatspi
               qemu-system-x86 busybox-static
               setserial) # the vm tests' guest applies the serial set-up with the host's setserial
# scripts/build.sh install gives the service its capability with setcap.
case $mode in
run | sim) PACKAGES=("${PROGRAM_PACKAGES[@]}") ;;
install) PACKAGES=("${PROGRAM_PACKAGES[@]}" libcap2-bin) ;;
*) PACKAGES=("${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

BUILD=${BUILD_DIR:-build}
# The tests and benchmarks are configured back in after a `run` left them out
# of the same build folder.
CONFIG=(-DBUILD_TESTING=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=OFF)
TARGETS=()
case $mode in
run | sim)
    # The programs and the libraries they load, nothing else: no tests, no
    # benchmarks, no icons or manual pages.
    CONFIG=(-DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
    TARGETS=(--target ql4s-setup ql4s-config DODED32_sim) ;;
asan)
    BUILD=${BUILD_DIR:-build-asan}
    CONFIG+=(-DQL4S_SANITIZE=ON) ;;
install)
    # The prefix is configured, not only given to cmake --install: the
    # installed program's RUNPATH names its library folder.
    CONFIG=(-DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
            -DCMAKE_INSTALL_PREFIX="${PREFIX:-/usr/local}") ;;
fuzz)
    exec fuzz/run.sh "${BUILD_DIR:-build-fuzz}" ;;
package)
    exec scripts/package.sh "${PACKAGE_DIR:-build-deb}" ;;
esac

cmake -S . -B "$BUILD" -G Ninja "${CONFIG[@]}"
cmake --build "$BUILD" -j2 "${TARGETS[@]}"

case $mode in
run)
    exec "$BUILD/bin/ql4s-setup" ;;
sim)
    exec env LD_LIBRARY_PATH="$PWD/$BUILD/lib/sim" "$BUILD/bin/ql4s-setup" ;;
test)
    cd "$BUILD"
    exec ctest --output-on-failure -j2 ;;
asan)
    # The real-kernel and package tests check the system around the program,
    # not its code: they run once, in the normal build.
    cd "$BUILD"
    exec ctest --output-on-failure -j2 -LE '^(vm|package)$' ;;
install)
    cmake --install "$BUILD"
    # The port service is the one privileged file: run only by the group
    # ql4s, with the one capability it needs. Members of the group may
    # program the card, as members of dialout may use serial ports.
    prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
    libexec=$(sed -n 's/^CMAKE_INSTALL_LIBEXECDIR:PATH=//p' "$BUILD/CMakeCache.txt")
    service="$prefix/${libexec:-libexec}/ql4s-setup/ql4s-portd"
    getent group ql4s >/dev/null || groupadd --system ql4s
    chown root:ql4s "$service"
    chmod 0750 "$service"
    # Port access, and cap_sys_admin for the one open of /proc/ioports at its
    # start (both permitted only; the service takes and drops them itself).
    setcap cap_sys_rawio,cap_sys_admin+p "$service"
    # The one lock of write sequences on the machine, whatever the install.
    install -d -o root -g ql4s -m 0750 /var/lib/ql4s-setup
    [ -f /var/lib/ql4s-setup/portd.lock ] || : >/var/lib/ql4s-setup/portd.lock
    chown root:ql4s /var/lib/ql4s-setup/portd.lock
    chmod 0640 /var/lib/ql4s-setup/portd.lock
    echo "Installed. To let a user program the card: sudo adduser USER ql4s (then log in again)." ;;
build) ;;
*) echo "usage: $0 run|test|sim|build|asan|fuzz|install|package" >&2; exit 2 ;;
esac

#!/bin/sh
# Runs the keychain store's test against a private home, never the user's keyring.
#   keychain_store_it.sh <test binary> private   its own D-Bus session and gnome-keyring-daemon
#   keychain_store_it.sh <test binary> nobus     no D-Bus session at all
# Exits 77 (skipped) when the tools for a private keyring are not installed.
set -u
binary="$1"
mode="$2"

if [ "$mode" = private ]; then
    for tool in dbus-run-session gnome-keyring-daemon; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (Debian packages dbus and gnome-keyring)"
            exit 77
        fi
    done
fi

private="$(mktemp -d "${TMPDIR:-/tmp}/velt-keychain.XXXXXX")" || exit 1
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/home" "$private/runtime" "$private/data" "$private/config" "$private/cache"
chmod 700 "$private/runtime"
export HOME="$private/home" XDG_RUNTIME_DIR="$private/runtime" XDG_DATA_HOME="$private/data" \
    XDG_CONFIG_HOME="$private/config" XDG_CACHE_HOME="$private/cache"
export VELT_KEYCHAIN_MODE="$mode" VELT_KEYCHAIN_PRIVATE_ROOT="$private"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

if [ "$mode" = private ]; then
    # The daemon unlocks a new login keyring with this password and leaves with the bus.
    dbus-run-session -- sh -c \
        'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null && exec "$0"' \
        "$binary"
else
    DBUS_SESSION_BUS_ADDRESS="unix:path=$private/runtime/no-bus" "$binary"
fi

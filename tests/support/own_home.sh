# Sourced by the script tests: a home and a temporary folder of their own under $work, so that
# nothing they run (Qt's settings, a save dialog's folders, scratch files) lands outside it. Needs $work.
# The runtime directory, where sockets go (a Wayland compositor's, for one), is a private one under
# /tmp instead: a socket's path may not pass 107 bytes, which a checkout in a deep folder would.
# It is removed on exit; a script that sets its own EXIT trap calls remove_own_runtime from it.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export XDG_STATE_HOME=$HOME/.local/state TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$TMPDIR"
own_runtime=$(mktemp -d /tmp/plant-runtime-XXXXXX)  # made readable by its owner alone
export XDG_RUNTIME_DIR=$own_runtime
remove_own_runtime() { rm -rf "$own_runtime"; }
trap remove_own_runtime EXIT

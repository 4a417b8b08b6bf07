# Sourced by the build scripts: where the compiler cache lives. It is shared by
# every clone on this machine, outside the clone under the user's cache home, and
# size-capped; cmake/EngineBuildSpeed.cmake keys it so that a fresh clone in
# another folder hits what earlier builds put there. A value the caller already
# exported is kept.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orvix-ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
mkdir -p "$CCACHE_DIR"

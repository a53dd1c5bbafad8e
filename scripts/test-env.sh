# Sourced by the test scripts: the environment the tests run in, and the compiler launcher.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/xdg-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# ccache keeps object files between builds of the same sources (a second build, another tree).
VARNU_LAUNCHER_ARGS=()
if command -v ccache >/dev/null; then
    VARNU_LAUNCHER_ARGS=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# Shared helpers of the project's scripts: package installs, the Wine prefix, Xvfb.
# Source it from bash; it defines functions and a few variables, nothing runs.

SKARN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the build, the tests and the benchmarks need.
SKARN_PACKAGES=(
  cmake ninja-build g++ pkg-config dpkg-dev
  g++-mingw-w64-x86-64-posix mingw-w64 binutils-mingw-w64-x86-64
  wine wine64 xvfb xdotool x11-utils imagemagick fonts-wqy-microhei
  xclip # end-to-end tests paste Chinese through the X clipboard, which Wine bridges
  openbox # a window manager for the minimised-window end-to-end case: without one Wine neither unmaps nor restores
  x11-xserver-utils # xmodmap: end-to-end tests put accented letters on keys of their own
  libzstd-dev zstd libxxhash-dev xxhash
  libgcrypt20-dev libgcrypt-mingw-w64-dev libgpg-error-mingw-w64-dev openssl
  googletest libbenchmark-dev
  python3 python3-pil python3-numpy python3-fonttools fonts-arphic-uming sox time
  locales
)

# What scripts/fuzz.sh needs besides a native build: clang with libFuzzer and
# the sanitizer runtimes, and llvm-symbolizer for readable crash reports.
SKARN_FUZZ_PACKAGES=(
  cmake ninja-build clang libclang-rt-14-dev llvm
  libzstd-dev libxxhash-dev libgcrypt20-dev
)

skarn_log() { printf '== %s\n' "$*" >&2; }

# skarn_ensure_packages [PACKAGE...]: installs whatever of the packages (by
# default SKARN_PACKAGES) is missing; runs apt-get update only then.
skarn_ensure_packages() {
  local missing=() package status
  local wanted=("$@")
  ((${#wanted[@]} > 0)) || wanted=("${SKARN_PACKAGES[@]}")
  for package in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  skarn_log "installing: ${missing[*]}"
  local sudo=()
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The DLL overrides of every Wine call here. No Mono or Gecko installer
# prompts: nothing here needs them. No menu builder: it would write menu entries
# and desktop files into the real home directory for the shortcuts a test makes,
# and at a server's start it is a program that waits for the desktop (see
# skarn_wine_serve).
SKARN_WINE_DLL_OVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# skarn_wine_env BUILD_DIR: the environment every Wine call of that build tree uses.
skarn_wine_env() {
  export WINEPREFIX="$1/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES=$SKARN_WINE_DLL_OVERRIDES
}

# skarn_wine_use PREFIX: the environment of a Wine call in that prefix (run it in
# a subshell). A prefix that carries its own fonts.conf sees only the faces that
# file lists, on every call: Wine keeps a font cache in the prefix, which must
# not meet two different sets of faces.
skarn_wine_use() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=$SKARN_WINE_DLL_OVERRIDES
  if [[ -f $1/fonts.conf ]]; then export FONTCONFIG_FILE=$1/fonts.conf; fi
}

# skarn_wine_make_prefix PREFIX [bare|no-cjk]: makes the prefix once. A bare
# prefix is left as Wine makes it, like a player's own Wine or Proton prefix; a
# no-cjk one is bare on a system whose only faces are Latin ones; the others map
# the UI's default family, which does not exist under Wine, to a CJK face.
# Every Wine call here has its output sent away: Wine's background services
# inherit the standard streams of the first program, and a pipe they hold open
# would never close.
skarn_wine_make_prefix() {
  local prefix=$1 kind=${2:-}
  [[ -f $prefix/.skarn-ready ]] && return 0
  skarn_log "creating the Wine prefix $prefix${kind:+ ($kind)}"
  mkdir -p "$prefix"
  if [[ $kind == no-cjk ]]; then
    cat >"$prefix/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$prefix/fontconfig-cache</cachedir>
</fontconfig>
EOF
  fi
  (
    skarn_wine_use "$prefix"
    # A prefix wineboot could not finish (a full disk, say) lacks DLLs that
    # every program needs: it must not be marked ready.
    if ! wineboot -i >/dev/null 2>&1; then
      wineserver -w
      skarn_log "wineboot could not make $prefix"
      exit 1
    fi
    wineserver -w
    if [[ -z $kind ]]; then
      local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
      wine reg add "$key" /v "微软雅黑" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
      wine reg add "$key" /v "Microsoft YaHei" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
      wineserver -w
    fi
  ) || return 1
  # The server has written the registry out: a prefix whose substitutes did not
  # arrive is not marked ready, or every later run would use it as it is.
  if [[ -z $kind ]] && ! { grep -qF '"Microsoft YaHei"="WenQuanYi Micro Hei"' "$prefix/system.reg" &&
                           grep -qF '"\x5fae\x8f6f\x96c5\x9ed1"="WenQuanYi Micro Hei"' "$prefix/system.reg"; }; then
    skarn_log "the font substitutes did not reach $prefix/system.reg"
    return 1
  fi
  touch "$prefix/.skarn-ready"
}

# Prefixes whose servers skarn_wine_stop ends.
SKARN_WINE_STARTED=()

# skarn_wine_serve PREFIX: keeps the prefix's server running until skarn_wine_stop,
# with its desktop process on $DISPLAY, when set, up before any program runs.
#
# A Wine server keeps the monitors its programs see in its registry, written by
# the first program that finds none there, from the display driver that program
# has. A program that needs the desktop while no desktop process runs starts one
# and waits for it 10 s at most; past that (a busy machine, a fresh server still
# starting its services) it goes on with Wine's null display driver, whose
# monitor is a made-up 1024 x 768 one. Written first, that monitor is what every
# later program of the server reads, whatever X display it draws on: windows
# are centred and clamped on a screen that is not there. So the desktop process
# is started first and alone (it waits for nothing), and no program runs until
# it has written the monitors from the X server. It stays until the server ends
# (its starter waits on it), so no later program has to start another.
skarn_wine_serve() {
  SKARN_WINE_STARTED+=("$1")
  (
    skarn_wine_use "$1"
    # A server still running here is one a session left behind when it could
    # not stop it: it holds the monitors of that session's display.
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    wineserver -p >/dev/null 2>&1 || true
    if [[ -n ${DISPLAY:-} ]]; then
      skarn_wine_desktop_up "$1" || exit 1
    fi
    wine cmd /c exit >/dev/null 2>&1 || true
  )
}

# skarn_wine_desktop_up PREFIX: starts the desktop process of the prefix's
# running server (whose environment the caller has set) on $DISPLAY and waits
# until it has written the display's monitors, from the X display driver.
skarn_wine_desktop_up() {
  local prefix=$1 found deadline=$((SECONDS + 120))
  # The services of a fresh server inherit the standard streams of its first
  # program: nothing may hold a pipe of the caller's.
  wine explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  until wine reg query 'HKLM\HARDWARE\DEVICEMAP\VIDEO' /v '\Device\Video0' >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      skarn_log "the desktop process of $prefix wrote no display within 120 s"
      return 1
    fi
    sleep 0.2
  done
  found=$(mktemp)
  wine reg query 'HKLM\System\CurrentControlSet\Control\Video' /s >"$found" 2>/dev/null || true
  if ! grep -qE 'GraphicsDriver[[:space:]]+REG_SZ[[:space:]]+winex11\.drv' "$found"; then
    skarn_log "the desktop process of $prefix has no X display driver on $DISPLAY:" \
      "$(grep -E 'DriverError' "$found" | sed -E 's/.*REG_SZ[[:space:]]+//' | head -n 1)"
    rm -f "$found"
    return 1
  fi
  rm -f "$found"
}

# skarn_wine_start BUILD_DIR: the build tree's prefix, made once, its server
# running until skarn_wine_stop; exports the environment of skarn_wine_env.
skarn_wine_start() {
  skarn_wine_env "$1"
  skarn_wine_make_prefix "$WINEPREFIX"
  skarn_wine_serve "$WINEPREFIX"
}

# skarn_wine_start_bare BUILD_DIR: also the two prefixes without font substitutes
# beside it, "wineprefix-bare" (this system's faces) and "wineprefix-no-cjk" (no
# face with Chinese glyphs), servers running until skarn_wine_stop. A program
# runs in one of them through the build tree's emulator wrapper when
# SKARN_WINEPREFIX names it.
skarn_wine_start_bare() {
  skarn_wine_make_prefix "$1/wineprefix-bare" bare
  skarn_wine_serve "$1/wineprefix-bare"
  skarn_wine_make_prefix "$1/wineprefix-no-cjk" no-cjk
  skarn_wine_serve "$1/wineprefix-no-cjk"
}

# Ends the servers of the prefixes started here, each by its own prefix.
skarn_wine_stop() {
  local prefix
  for prefix in "${SKARN_WINE_STARTED[@]}"; do
    (skarn_wine_use "$prefix" && wineserver -k >/dev/null 2>&1) || true
  done
  SKARN_WINE_STARTED=()
}

# skarn_xvfb_start: starts Xvfb on a free display, exports DISPLAY and
# SKARN_XVFB_PID. Stop it with skarn_xvfb_stop (by process id, never by name).
skarn_xvfb_start() {
  # Xvfb picks the number itself and names it once it listens: a number chosen
  # here and claimed after could be taken in between by another server.
  local named number tries=0
  named=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$named" >/dev/null 2>&1 &
  SKARN_XVFB_PID=$!
  # read succeeds once the whole line is there.
  until read -r number <"$named"; do
    tries=$((tries + 1))
    if ((tries > 100)) || ! kill -0 "$SKARN_XVFB_PID" 2>/dev/null; then
      rm -f "$named"
      skarn_log "Xvfb did not start"
      return 1
    fi
    sleep 0.1
  done
  rm -f "$named"
  export DISPLAY=":$number"
}

skarn_xvfb_stop() {
  if [[ -n ${SKARN_XVFB_PID:-} ]]; then
    kill "$SKARN_XVFB_PID" 2>/dev/null || true
    wait "$SKARN_XVFB_PID" 2>/dev/null || true
    SKARN_XVFB_PID=
  fi
}

# skarn_build PRESET: configures (once) and builds one preset.
skarn_build() {
  local preset=$1
  if [[ ! -f $SKARN_ROOT/build/$preset/CMakeCache.txt ]]; then
    cmake --preset "$preset" -S "$SKARN_ROOT" >/dev/null
  fi
  cmake --build --preset "$preset"
}

# skarn_build_all: installs what is missing, then builds both presets.
skarn_build_all() {
  skarn_ensure_packages
  skarn_log "building native"
  skarn_build native
  skarn_log "building win"
  skarn_build win
}

# skarn_window_session_start BUILD_DIR: a private Xvfb display and the build's
# Wine server for the Windows programs of a script; both stop when it exits.
skarn_window_session_start() {
  trap 'skarn_wine_stop; skarn_xvfb_stop' EXIT
  skarn_xvfb_start
  skarn_wine_start "$1"
}

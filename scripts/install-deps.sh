#!/usr/bin/env bash
# Installs what building and testing wysiwygui needs and is missing: Debian packages with apt-get,
# the page tests' npm packages with npm ci. Safe to run again: it installs only what is absent.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# qt6-svg-dev: the notes application draws its symbols palette from the reference host's SVG.
# xdotool and xclip: the windowed end-to-end tests' real X input and another program's clipboard;
# libx11-dev: their helper that grabs the screen and closes a window as a window manager does.
# libgumbo-dev: the HTML5 parser the fuzz targets check the reference host's HTML with (the fuzz
# build only). g++-mingw-w64-x86-64-posix, googletest (its sources), wine64: the Windows cross build
# and its native tests under wine (windows.build, windows.native); fonts-wine: wine's own fonts. clang-format-14 and git: the format check (format.clang-format) and the list of
# tracked sources it checks (the page lint, lint.page, runs eslint from the npm packages). xdotool: real key presses on the X server of the shell's window test
# (e2e.shell.keyboard-x11). Spelling: libhunspell-dev (the reference host's checker), the Hunspell
# dictionaries hunspell-en-us and hunspell-de-de (English, the fallback language, and a second language
# for the language tests), and qt6-webengine-dev-tools (qwebengine_convert_dict, which converts them for
# Qt WebEngine at build time).
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format-14 git
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libfontconfig-dev fontconfig fonts-dejavu-core
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev libqt6webenginecore6-bin qt6-svg-dev
  chromium nodejs xvfb xauth xdotool xclip libx11-dev
  libgumbo-dev
  libhunspell-dev hunspell-en-us hunspell-de-de qt6-webengine-dev-tools
  g++-mingw-w64-x86-64-posix googletest wine64 fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page tests drive the system's chromium with playwright-core; npm ci never downloads a browser.
if [ -f "$top/package-lock.json" ]; then
  stamp="$top/node_modules/.package-lock.json"
  if [ ! -f "$stamp" ] || [ "$top/package-lock.json" -nt "$stamp" ]; then
    (cd "$top" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
fi

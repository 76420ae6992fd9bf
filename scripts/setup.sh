#!/usr/bin/env bash
# Installs what is missing on Debian 12: the system packages that building and running Kelvarn need,
# and with --test also the test tools. When the node on PATH is older than the page's tool chain
# needs, it installs a current LTS Node.js (the official binary, as published on the npm registry)
# into .node/ of this checkout, where the build looks for it first.
# Idempotent: apt-get runs only when a package is missing, npm only when .node/ lacks a node.
# usage: setup.sh [--test]
set -euo pipefail
cd "$(dirname "$0")/.."

# Building and running: compiler and build tools, the libraries, the page's Node.js, the account
# server's Python, Xvfb with xauth (for its cookie) and a session bus for machines without a display,
# xdg-open for the browser.
packages=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  nlohmann-json3-dev libfmt-dev liblz4-dev libxxhash-dev libpcre2-dev libbrotli-dev
  libcurl4-openssl-dev uuid-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev fonts-noto-color-emoji
  nodejs npm python3 xvfb xauth dbus-daemon xdg-utils
)
case ${1:-} in
  --test)
    # The tests: GoogleTest, Google Benchmark, Chromium for the page, X tools for the window test,
    # curl for the HTTP tests, pgrep for the signal tests, the desktop entry's and metainfo's validators,
    # getfacl and setfacl for the test of CI's user pass, openssl for the https test's own certificate.
    packages+=(
      libgtest-dev libgmock-dev libbenchmark-dev chromium
      xdotool imagemagick x11-utils curl procps desktop-file-utils appstream acl openssl
    ) ;;
  "") ;;
  *) echo "usage: setup.sh [--test]" >&2; exit 2 ;;
esac

# The oldest Node.js the page's tool chain runs on, and the one installed when PATH has an older one.
node_min=20.19.0
node_major=24
npm_major=11
local_node=$PWD/.node

version_at_least() { [[ $(printf '%s\n%s\n' "$2" "$1" | sort -V | head -1) == "$2" ]]; }
node_on_path_ok() {
  command -v node >/dev/null && command -v npm >/dev/null || return 1
  local v
  v=$(node --version 2>/dev/null) || return 1
  version_at_least "${v#v}" "$node_min"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A node and npm on PATH serve (Debian's, or one installed some other way); only when there is none
# does apt install Debian's, which then installs the current one below when it is too old.
if command -v node >/dev/null && command -v npm >/dev/null; then
  tmp=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || tmp+=("$p"); done
  missing=("${tmp[@]}")
fi

if ((${#missing[@]})); then
  SUDO=
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! node_on_path_ok && [[ ! -x $local_node/bin/node ]]; then
  case $(uname -m) in
    x86_64) platform=linux-x64 ;;
    aarch64) platform=linux-arm64 ;;
    *) echo "setup: no Node.js $node_major package for $(uname -m); install Node.js $node_min or newer" >&2; exit 1 ;;
  esac
  echo "setup: node on PATH is $(node --version 2>/dev/null || echo missing), older than $node_min;" \
       "installing Node.js $node_major into $local_node"
  rm -rf "$local_node"
  mkdir -p "$local_node/bin"
  # npm's cache and logs stay in .node/ too, not in ~/.npm. The user's and the machine's npm settings
  # (a CA file or a proxy, say) stay in force: --prefix alone would have npm read .node/etc/npmrc in
  # place of the machine's own.
  globalconfig=$(npm config get globalconfig)
  npm_config_cache=$local_node/npm-cache npm install --prefix "$local_node" --globalconfig "$globalconfig" \
    --no-save --no-audit --no-fund --no-package-lock "node-$platform@$node_major" "npm@$npm_major"
  ln -s ../node_modules/node-$platform/bin/node "$local_node/bin/node"
  ln -s ../node_modules/npm/bin/npm-cli.js "$local_node/bin/npm"
  ln -s ../node_modules/npm/bin/npx-cli.js "$local_node/bin/npx"
  "$local_node/bin/node" --version >/dev/null
fi

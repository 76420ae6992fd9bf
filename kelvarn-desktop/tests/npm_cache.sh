#!/usr/bin/env bash
# The build's npm keeps its cache and logs in the build tree, not in ~/.npm: the npm command line the
# build runs names that cache whatever HOME is, and the build's own npm ci left its log there.
# usage: npm_cache.sh <build dir> <npm command line...>
set -euo pipefail
build=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cache=$(HOME=$home "$@" config get cache)
[[ $cache == "$build/npm-cache" ]] || { echo "FAIL: npm's cache is $cache, not $build/npm-cache" >&2; exit 1; }
[[ ! -e $home/.npm ]] || { echo "FAIL: npm wrote $home/.npm" >&2; exit 1; }
compgen -G "$build/npm-cache/_logs/*-debug-0.log" >/dev/null ||
  { echo "FAIL: no npm log in $build/npm-cache/_logs: the build's npm ran with another cache" >&2; exit 1; }
echo "npm's cache and logs: $cache"

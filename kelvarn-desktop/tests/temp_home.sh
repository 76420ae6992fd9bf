#!/usr/bin/env bash
# Runs a command with a fresh HOME of its own, removed afterwards, and the XDG folders unset so that
# they follow it: a test and the tools it starts (npm's logs, a browser's crash reports) leave the
# user's home alone.
# usage: temp_home.sh <command...>
set -euo pipefail
home=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-test-home-XXXXXX")
trap 'rm -rf "$home"' EXIT
export HOME=$home
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME
"$@"

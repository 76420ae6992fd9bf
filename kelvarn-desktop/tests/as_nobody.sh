# Sourced by the tests that, as root, run a program of the build as nobody, since root passes every
# permission check. A checkout under a folder closed to other users (root's home, say) hides the build
# from nobody: the program is then run from a copy in the test's work folder.
# nobody_runs <program> <work folder>: the path by which nobody can run the program.
nobody_runs() {
  if setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$1"; then
    echo "$1"
    return
  fi
  install -m 755 "$1" "$2/${1##*/}"
  echo "$2/${1##*/}"
}

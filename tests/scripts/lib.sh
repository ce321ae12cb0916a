# Shared by the script tests: a temporary folder removed at the end, fail
# to count a failure with its French reason, and finish to end with the
# verdict.
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "ÉCHEC : $*" >&2
  failures=$((failures + 1))
}
# finish MESSAGE: exit 1 after a failure, otherwise say MESSAGE.
finish() {
  [ "$failures" = 0 ] || exit 1
  echo "$1"
}

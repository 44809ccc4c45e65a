#!/bin/sh
# scripts/setup on a machine where another process holds the package
# manager's locks, as when scripts/demo and scripts/test start together on a
# fresh machine: the package manager answers "Could not get lock" (status
# 100) twice for each command that takes a lock, then works. setup says once
# that it waits, tries again, and ends with 0. The package manager is a fake
# of this test's own, first on PATH; nothing is installed.
# Usage: setup_lock_test.sh SOURCE-DIR
set -u
source_dir=$(cd "$1" && pwd)
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT

# Each command that takes a lock fails its first two calls; every call is
# noted in calls.
cat >"$fake/apt-get" <<'FAKE'
#!/bin/sh
echo "apt-get $*" >>"$FAKE_DIR/calls"
count=$(grep -c "^apt-get $1" "$FAKE_DIR/calls")
if [ "$count" -le 2 ]; then
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
exit 0
FAKE
# No package answers as installed, and i386 is not yet an architecture.
cat >"$fake/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
cat >"$fake/dpkg" <<'FAKE'
#!/bin/sh
case "$1" in
    --print-foreign-architectures) exit 0 ;;
    --print-architecture) echo amd64 ;;
    --add-architecture)
        echo "dpkg $*" >>"$FAKE_DIR/calls"
        if [ "$(grep -c '^dpkg --add-architecture' "$FAKE_DIR/calls")" -le 2 ]; then
            echo "dpkg: error: unable to lock the dpkg database: Could not get lock /var/lib/dpkg/lock" >&2
            exit 2
        fi ;;
esac
exit 0
FAKE
cat >"$fake/sudo" <<'FAKE'
#!/bin/sh
exec "$@"
FAKE
chmod +x "$fake/apt-get" "$fake/dpkg-query" "$fake/dpkg" "$fake/sudo"
: >"$fake/calls"

output=$(cd "$source_dir" && FAKE_DIR="$fake" PATH="$fake:$PATH" ORVIK_SETUP_LOCK_POLL=0 scripts/setup 2>&1)
status=$?
failures=0
check() {  # check WHAT CONDITION...
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
check "setup ends with 0 (it gave $status)" [ "$status" -eq 0 ]
waits=$(printf '%s\n' "$output" | grep -c "^setup: waiting for the package manager's lock, which another process holds (")
check "each of the three commands says once that it waits ($waits lines)" [ "$waits" -eq 3 ]
check "the architecture is added on the third try" [ "$(grep -c '^dpkg --add-architecture i386' "$fake/calls")" -eq 3 ]
check "the package lists are updated on the third try" [ "$(grep -c '^apt-get update' "$fake/calls")" -eq 3 ]
check "the packages are installed on the third try" [ "$(grep -c '^apt-get install' "$fake/calls")" -eq 3 ]
check "no lock failure reaches the output" sh -c '! printf "%s\n" "$1" | grep -q "^E: Could not get lock"' _ "$output"
if [ "$failures" -ne 0 ]; then
    echo "--- setup's output"
    printf '%s\n' "$output"
    echo "--- the package manager's calls"
    cat "$fake/calls"
    exit 1
fi

#!/bin/bash
# Runs the steps of the README's "Set up by hand" as they stand there: the
# first sh block of that section, in the repository's top directory, with the
# build directory, a free port and a temporary directory of this test's own.
# Usage: manual_setup_test.sh SOURCE-DIR ORVIKCGI ORVIK-STANDIN
set -u
source_dir=$(realpath "$1")
cgi=$(realpath "$2")
standin=$(realpath "$3")
own=$(mktemp -d)
trap 'rm -rf "$own"' EXIT

steps=$(awk '/^## Set up by hand/ {section = 1; next}
             section && /^## / {exit}
             section && /^```sh$/ {block = 1; next}
             block && /^```$/ {exit}
             block {print}' "$source_dir/gateway/README.md")
if [ -z "$steps" ]; then
    echo "FAILED: the README has no sh block under \"## Set up by hand\""
    exit 1
fi

# The steps find the programs as ORVIK_BUILD/bin/...; the sanitized build's
# programs need the sanitizers' options, which lighttpd does not pass on to
# its CGI programs, so they are reached through small wrappers that set them.
mkdir -p "$own/build/bin"
for program in "$cgi" "$standin"; do
    printf '#!/bin/sh\nASAN_OPTIONS="%s" exec "%s" "$@"\n' "${ASAN_OPTIONS:-}" "$program" >"$own/build/bin/$(basename "$program")"
    chmod +x "$own/build/bin/$(basename "$program")"
done
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

cd "$source_dir"
output=$(ORVIK_BUILD="$own/build" PORT="$port" TMPDIR="$own" timeout 240 bash -eu -c "$steps" 2>&1)
status=$?
expected="Hello from Orvik, you asked for name=world"
# The serving host tells where it serves and each command it ran.
host_log=$(cat "$own"/tmp.*/host.log 2>/dev/null)
served() { grep -qF "$1" <<<"$host_log"; }
# The server as the steps configured it answers DEBUG=1 from this machine
# with the diagnostics: with no host there (the steps stopped it) and none
# that can be started, the error page shows the request text and the
# environment.
debug_page() {
    local conf
    conf=$(ls "$own"/tmp.*/lighttpd.conf 2>/dev/null | head -n1)
    [ -n "$conf" ] || return 1
    lighttpd -D -f "$conf" >/dev/null 2>&1 &
    local server=$! waited=0
    until curl -s --max-time 1 -o /dev/null "http://127.0.0.1:$port/"; do
        kill -0 "$server" 2>/dev/null && [ "$waited" -lt 600 ] || { kill "$server" 2>/dev/null; return 1; }
        sleep 0.1
        waited=$((waited + 1))
    done
    curl -s --max-time 120 "http://127.0.0.1:$port/cgi-bin/orvikcgi?DEBUG=1&name=world" >"$own/debug.html"
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    grep -q "Server application OrvikCGI error" "$own/debug.html" &&
        grep -q "DEBUG=1&amp;name=world" "$own/debug.html" &&
        grep -q "Environment Variables" "$own/debug.html"
}
if [ "$status" -eq 0 ] && [ "$output" = "$expected" ] && ! debug_page; then
    echo "FAILED: DEBUG=1 through the steps' server gave no diagnostics:"
    cat "$own/debug.html" 2>/dev/null
    exit 1
fi
if [ "$status" -eq 0 ] && [ "$output" = "$expected" ] &&
    served 'serving application "Orvik", topic "VERIriroz" to this user'"'"'s processes through ' &&
    served 'conversation with window ' &&
    grep -qE '^conversation with window [0-9]+ ends$' <<<"$host_log" &&
    served 'string variable QZ_QueryString set' &&
    served 'command "QZ_CGI(QZ_QueryString,QZ_EnvironmentList)": ok'; then
    echo "ok: the README's steps serve the page, the host reports what it served, and DEBUG=1 shows the diagnostics"
    exit 0
fi
echo "FAILED: the README's steps (status $status) gave:"
echo "$output"
for log in "$own"/tmp.*/host.log "$own"/tmp.*/lighttpd.log; do
    [ -e "$log" ] && { echo "--- $log"; cat "$log"; }
done
exit 1

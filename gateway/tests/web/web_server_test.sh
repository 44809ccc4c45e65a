#!/bin/bash
# The gateway behind a real web server: lighttpd on a free loopback port runs
# orvikcgi through mod_cgi; the host stand-in serves the DDE conversation;
# curl fetches. Usage: web_server_test.sh ORVIKCGI ORVIK-STANDIN [DEMO]
# With DEMO, serves one page and prints what curl received.
set -u
cgi=$(realpath "$1")
standin=$(realpath "$2")
demo=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
failures=0
lighttpd_pid=
host_pid=

cleanup() {
    [ -n "$lighttpd_pid" ] && kill "$lighttpd_pid" 2>/dev/null
    stop_hosts
    rm -rf "$work"
}
trap cleanup EXIT

# Hosts started by the gateway run detached; each one's socket names its pid,
# and the registry's program notes its pid before it becomes the host, so a
# host still starting (no socket yet) is stopped too.
stop_hosts() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null && wait "$host_pid" 2>/dev/null
    host_pid=
    if [ -f "$work/started" ]; then
        while read -r pid; do
            kill "$pid" 2>/dev/null
            for _ in $(seq 100); do
                state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
                [ -n "$state" ] && [ "$state" != Z ] || break
                sleep 0.1
            done
        done <"$work/started"
        : >"$work/started"
    fi
    for sock in "$work"/dde/*.sock; do
        [ -e "$sock" ] || continue
        pid=$(basename "$sock" | cut -d- -f1)
        kill "$pid" 2>/dev/null
    done
    for _ in $(seq 50); do
        ls "$work"/dde/*.sock >/dev/null 2>&1 || return 0
        sleep 0.1
    done
}

check() {  # check WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# Programs start slowly on a busy machine (under the emulator most of all):
# a wait for one to be ready ends when it is, when it has ended, or after a
# generous minute.
kStartSeconds=60

start_host() {  # start_host SCRIPT: a host that serves, once its socket is there
    ORVIK_DDE_DIR="$work/dde" "$standin" --serve "$1" >"$work/host.log" 2>&1 &
    host_pid=$!
    local waited=0
    while kill -0 "$host_pid" 2>/dev/null && [ "$waited" -lt $((kStartSeconds * 10)) ]; do
        ls "$work/dde/$host_pid"-*.sock >/dev/null 2>&1 && return 0
        sleep 0.1
        waited=$((waited + 1))
    done
    echo "the host did not start"; cat "$work/host.log"
    exit 1
}

fetch() {  # fetch QUERY [CURL-ARGS...]: headers in $work/headers, body in $work/body
    local query=$1
    shift
    curl -s --max-time 60 -D "$work/headers" -o "$work/body" "$@" "http://127.0.0.1:$port/cgi-bin/orvikcgi?$query"
}

status() { head -n1 "$work/headers" | cut -d' ' -f2; }

# Every conversation the host began, it saw end by the time the answer
# arrived: the gateway ends it before its answer leaves, and lighttpd stops a
# CGI program as soon as its answer is whole.
conversations_ended() {
    local begun ended
    begun=$(grep -c '^conversation with window [0-9]* begins$' "$work/host.log")
    ended=$(grep -c '^conversation with window [0-9]* ends$' "$work/host.log")
    [ "$begun" -ge "${1:-1}" ] && [ "$begun" -eq "$ended" ]
}
header() { grep -i "^$1:" "$work/headers" | head -n1 | cut -d' ' -f2- | tr -d '\r'; }

mkdir -p "$work/www/cgi-bin" "$work/dde" "$work/c/Orvik"
chmod 700 "$work/dde"
ln -s "$cgi" "$work/www/cgi-bin/orvikcgi"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The host program the registry names: starts the stand-in serving the echo host.
cat >"$work/c/Orvik/Orvik.exe" <<HOST
#!/bin/sh
echo \$\$ >>"$work/started"
exec "$standin" --serve "$here/echo_host.orvik"
HOST
chmod +x "$work/c/Orvik/Orvik.exe"
registry="$work/registry"

cat >"$work/lighttpd.conf" <<CONF
server.modules = ("mod_cgi", "mod_setenv")
server.document-root = "$work/www"
server.bind = "127.0.0.1"
server.port = $port
server.errorlog = "$work/error.log"
cgi.assign = ("/orvikcgi" => "")
setenv.add-environment = (
    "ORVIK_DDE_DIR" => "$work/dde",
    "ORVIK_REGISTRY" => "$registry",
    "ORVIK_DRIVES" => "C=$work/c",
    "ORVIK_START_PROGRAMS" => "1",
    "ASAN_OPTIONS" => "${ASAN_OPTIONS:-}",
)
CONF
lighttpd -D -f "$work/lighttpd.conf" >"$work/lighttpd.out" 2>&1 &
lighttpd_pid=$!
waited=0
until curl -s --max-time 1 -o /dev/null "http://127.0.0.1:$port/"; do
    if ! kill -0 "$lighttpd_pid" 2>/dev/null || [ "$waited" -ge $((kStartSeconds * 10)) ]; then
        echo "lighttpd did not start"; cat "$work/error.log" "$work/lighttpd.out" 2>/dev/null
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

if [ -n "$demo" ]; then
    start_host "$here/image_host.orvik"
    fetch "page=1"
    echo "curl received: status $(status), $(header Content-Type), $(header Content-Length) bytes"
    if cmp -s "$work/body" "$here/page.png"; then
        echo "the body is the host's image, byte for byte"
        exit 0
    fi
    echo "the body is not the host's image"; cat "$work/host.log"
    exit 1
fi

# An image, as the host's packets carried it.
start_host "$here/image_host.orvik"
fetch "page=1"
check "an image answers 200" [ "$(status)" = 200 ]
check "its Content-Length is the body's size" [ "$(header Content-Length)" = "$(stat -c %s "$work/body")" ]
check "its body is the file, byte for byte" cmp -s "$work/body" "$here/page.png"
check "the host logged the conversation's end before the answer came" conversations_ended
stop_hosts

# A text page of several lines, its header written with CR LF line ends:
# the server reads the header whole; text mode writes each lone LF as CR LF
# and leaves a CR LF as it is, and the Content-Length counts what was
# written, so the server passes every byte.
start_host "$here/text_host.orvik"
fetch "page=text"
{ sed 's/$/\r/' "$here/page.html"; printf '<!-- end -->\r\n'; } >"$work/expected.html"
check "a text page answers 200" [ "$(status)" = 200 ]
check "its CR LF header reaches the server as its header" [ "$(header Content-Type)" = "text/html" ]
check "its Content-Length is the body's size" [ "$(header Content-Length)" = "$(stat -c %s "$work/body")" ]
check "its body is the host's page with CR LF line ends, byte for byte" cmp -s "$work/body" "$work/expected.html"
# Request after request, each conversation's end is logged.
for i in 1 2 3 4 5; do fetch "page=text&again=$i"; done
check "after six requests the host logged six conversations' ends" conversations_ended 6
stop_hosts

# A header packet that ends after the CR of the header's empty line: its LF
# comes in the body packet. The server reads the header to that line, and
# the Content-Length counts the bytes after it, so curl gets every byte it
# was promised and no fewer (no partial transfer, no wait).
start_host "$here/split_header_host.orvik"
fetch "page=split"
fetched=$?
printf 'hello\r\n' >"$work/expected.split"
check "a header split before its last LF: curl's transfer is whole" [ "$fetched" -eq 0 ]
check "it answers 200" [ "$(status)" = 200 ]
check "its Content-Length is the body's size" [ "$(header Content-Length)" = "$(stat -c %s "$work/body")" ]
check "its body is the text after the header, in text mode" cmp -s "$work/body" "$work/expected.split"
stop_hosts

# A header that brings its own Content-Length: the length sent counts the
# bytes sent after the header, whatever the host's line said. A text page
# of 12 bytes in the host goes out as 15 (each LF a CR LF); an image whose
# line counted only its first packet goes out whole.
own_length() {  # own_length SCRIPT WHAT: the body expected in $work/expected.own
    start_host "$here/$1"
    fetch "page=own"
    local fetched=$?
    check "$2 with its own length: curl's transfer is whole" [ "$fetched" -eq 0 ]
    check "$2: its Content-Length is the body's size as sent" \
        [ "$(header Content-Length)" = "$(stat -c %s "$work/body")" ]
    check "$2: its body is every byte sent, byte for byte" cmp -s "$work/body" "$work/expected.own"
    stop_hosts
}
printf 'one\r\ntwo\r\nend\r\n' >"$work/expected.own"
own_length own_length_text_host.orvik "a text page"
{ printf 'abc'; cat "$here/page.png"; } >"$work/expected.own"
own_length own_length_image_host.orvik "an image"

# A function that wrote its header and then failed in the host: the error
# page with status 500; the next request to a sound host is answered.
start_host "$here/failing_host.orvik"
fetch "page=1"
check "a function that failed after its header answers 500" [ "$(status)" = 500 ]
check "with the generic error page" grep -q "Server application OrvikCGI error" "$work/body"
check "and none of the page it began" bash -c '! grep -q "never sent" "$1"' _ "$work/body"
# The gateway run by hand in debug mode, from the server's own machine: its
# status log ("Send commands failed ...") reaches neither the page nor its
# standard output or error; the host's output names the failed command.
env -i PATH="$PATH" ORVIK_DDE_DIR="$work/dde" ASAN_OPTIONS="${ASAN_OPTIONS:-}" REQUEST_METHOD=GET \
    QUERY_STRING="DEBUG=1&page=1" LOCAL_ADDR=127.0.0.1 REMOTE_ADDR=127.0.0.1 \
    "$cgi" >"$work/debug.out" 2>"$work/debug.err"
check "in debug mode the failed function gets the generic error page" \
    grep -q "Server application OrvikCGI error" "$work/debug.out"
check "with the request text, as for a local request" grep -q "DEBUG=1&amp;page=1" "$work/debug.out"
check "the status log is not on the page or standard output" \
    bash -c '! grep -q "Send commands failed" "$1"' _ "$work/debug.out"
check "nor on standard error" bash -c '! grep -q "Send commands failed" "$1"' _ "$work/debug.err"
check "the host's output names the failed command with its code and text" \
    grep -qF 'command "QZ_CGI(QZ_QueryString,QZ_EnvironmentList)": error 704: Unknown operation.' "$work/host.log"
stop_hosts
start_host "$here/text_host.orvik"
fetch "page=text"
check "the next request to a sound host answers 200" [ "$(status)" = 200 ]
stop_hosts

# The query and the environment arrive exactly.
start_host "$here/echo_host.orvik"
query='name=J%C3%BCrg+x&n=2&t=a%26b'
fetch "$query" -H 'X-Test: a b&c=d'
check "the echo answers 200" [ "$(status)" = 200 ]
check "the query arrives as it was sent" [ "$(head -n1 "$work/body" | tr -d '\r')" = "$query" ]
environment=$(tail -n +2 "$work/body")
check "the environment carries the request method" grep -q "REQUEST_METHOD=GET&" <<<"$environment"
check "the environment carries a header, encoded" grep -q "HTTP_X_TEST=a+b%26c%3Dd&" <<<"$environment"
check "the environment leaves the query out" bash -c '! grep -qi "QUERY_STRING=" <<<"$1"' _ "$environment"
stop_hosts

# Requests at the same time: one gateway talks to the host at a time, and
# every other one that meets it gets the busy page at once. Whatever order
# they run in, each reply is the host's answer to that very request or the
# busy page, never the generic error page, and at least one is answered.
start_host "$here/echo_host.orvik"
kConcurrent=8
clients=()
for i in $(seq "$kConcurrent"); do
    curl -s --max-time $((kStartSeconds * 2)) -D "$work/headers.$i" -o "$work/body.$i" \
        "http://127.0.0.1:$port/cgi-bin/orvikcgi?request=$i" &
    clients+=($!)
done
wait "${clients[@]}"
answered=0
busy=0
for i in $(seq "$kConcurrent"); do
    code=$(head -n1 "$work/headers.$i" 2>/dev/null | cut -d' ' -f2)
    if [ "$code" = 200 ] && [ "$(head -n1 "$work/body.$i" | tr -d '\r')" = "request=$i" ]; then
        answered=$((answered + 1))
    elif [ "$code" = 500 ] &&
        grep -q "Server application OrvikCGI is busy. Please try again after a little while." "$work/body.$i"; then
        busy=$((busy + 1))
    else
        echo "request $i of $kConcurrent at once: status ${code:-none}"; cat "$work/body.$i" 2>/dev/null; echo
    fi
done
echo "$kConcurrent requests at once: $answered answered by the host, $busy busy"
check "of requests at once, at least one is answered by the host" [ "$answered" -ge 1 ]
check "of requests at once, each other one gets the busy page" [ $((answered + busy)) -eq "$kConcurrent" ]
stop_hosts

# No host, and the registry names a program that starts one: with DELAY the
# starting page at once, and the started host answers the next request.
printf 'key "HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\Orvik.exe"\nvalue "" sz "C:\\\\Orvik\\\\Orvik.exe"\n' >"$registry"
fetch "DELAY=5&x=1"
check "with DELAY the starting page answers" [ "$(status)" = 200 ]
check "the starting page comes back after 5 seconds" \
    grep -q 'META HTTP-EQUIV="Refresh" CONTENT="5; URL=/cgi-bin/orvikcgi?DELAY=5&amp;x=1"' "$work/body"
answered=no
for _ in $(seq $((kStartSeconds * 2))); do
    fetch "again=1"
    if [ "$(status)" = 200 ] && [ "$(head -n1 "$work/body" | tr -d '\r')" = "again=1" ]; then
        answered=yes
        break
    fi
    sleep 0.5
done
check "the host started from the registry path answers" [ "$answered" = yes ]
stop_hosts

# No host and no way to start one: the generic page with status 500.
rm -f "$registry"
fetch "a=1"
check "without a host the status is 500" [ "$(status)" = 500 ]
check "and the page is the generic one" grep -q "Server application OrvikCGI error" "$work/body"

if [ "$failures" -ne 0 ]; then
    echo "--- lighttpd"; cat "$work/error.log" "$work/lighttpd.out" 2>/dev/null
    echo "--- host"; cat "$work/host.log" 2>/dev/null
    exit 1
fi

#!/usr/bin/env bash
# The demo on a real X display, as a new user meets it: a virtual display with no window manager and no X
# core fonts (only the server's built-in ones), the tool's own boxes answered with the mouse and the keyboard.
#   demo-boxes.sh upgrade|sigterm DEMO PROBE OUTPUT_FOLDER
# upgrade: the firmware question is clicked Yes, the boxes after the upgrade are answered with Enter, the
#          offer to restore the old settings is declined with Escape, the
#          main screen opens and Escape ends the demo.
# sigterm: SIGTERM while the question is up ends the demo cleanly.
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail

mode=$1 demo=$2 probe=$3 output=$4
for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

rm -rf "$output"
mkdir -p "$output/state"
display=":$((200 + RANDOM % 700))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -fp built-ins >"$output/xvfb.log" 2>&1 &
xvfb=$!
demo_pid=""
cleanup() {
    [[ -n $demo_pid ]] && kill "$demo_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
# A settings folder of its own: a window scale the user chose would move the buttons the probe names.
export DISPLAY=$display XDG_STATE_HOME=$output/state XDG_CONFIG_HOME=$output/config
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
log=$XDG_STATE_HOME/orvix-customizer/OrvixCustomizer.log

fail() {
    echo "FAILED: $*"
    echo "--- log"
    cat "$log" 2>/dev/null || true
    exit 1
}

# Waits up to $2 seconds for a log line containing $1.
wait_for_log() {
    for _ in $(seq $(($2 * 10))); do
        grep -qF -- "$1" "$log" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no log line with \"$1\" within $2 s"
}

shot() {
    command -v import >/dev/null && import -window root "$output/$1.png" 2>/dev/null || true
}

"$demo" >"$output/demo.out" 2>&1 &
demo_pid=$!
window=$(xdotool search --sync --name "Orvix Controller Setup" | head -n 1)
wait_for_log "update required" 20
# The question is asked in the frame after the attachment that logged it.
sleep 1
shot question

if [[ $mode == sigterm ]]; then
    kill -TERM "$demo_pid"
    for _ in $(seq 50); do
        kill -0 "$demo_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$demo_pid" 2>/dev/null && fail "still running 5 s after SIGTERM"
    wait "$demo_pid" || fail "ended with status $?"
    demo_pid=""
    echo "the demo ended on SIGTERM while its box was up"
    exit 0
fi

question=$'The firmware version on your controller is out of date\n \nWould you like to upgrade it now?\n \n'
read -r yes_x yes_y < <("$probe" question 0 "$question")
xdotool mousemove --window "$window" "$yes_x" "$yes_y"
sleep 0.3
xdotool click 1
wait_for_log "Reset complete" 90
# The upgraded controller comes back: its old configuration is replaced (an error box), the defaults are
# written in full, and the updated notice ends the upgrade; each box is answered with Enter.
updated="Your controller had been updated to the latest version."
for _ in $(seq 120); do
    grep -qF "$updated" "$log" && break
    xdotool key --window "$window" Return
    sleep 0.5
done
grep -qF "$updated" "$log" || fail "the upgrade did not end with the updated notice"
# Then the offer to restore the settings read before the upgrade: Escape declines it.
sleep 1
xdotool key --window "$window" Escape
wait_for_log "Settings not restored" 10
sleep 1
shot main-screen
grep -qF "Message box failed" "$log" && fail "a system box was tried"
xdotool key --window "$window" Escape
for _ in $(seq 50); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "Escape on the main screen did not end the demo"
wait "$demo_pid" || fail "ended with status $?"
demo_pid=""
echo "the question was answered with the mouse, the boxes after it with Enter, and the main screen opened"

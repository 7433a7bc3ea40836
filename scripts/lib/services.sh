# Helpers shared by scripts/run and scripts/test: private sound server and display.
# Each start_* function registers its clean-up in TVX_CLEANUP; call run_cleanup on exit.

TVX_CLEANUP=()
run_cleanup() {
    local i
    for ((i = ${#TVX_CLEANUP[@]} - 1; i >= 0; i--)); do eval "${TVX_CLEANUP[$i]}" || true; done
}

# A headless PulseAudio with two null sinks (null1 "NullOne", null2 "NullTwo"), in its own runtime
# folder, so that sound output and device choice work with no desktop session.
start_pulse() {
    local runtime="$1"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
    export PULSE_SERVER="unix:$runtime/pulse/native"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=null1 sink_properties=device.description=NullOne" \
        --load="module-null-sink sink_name=null2 sink_properties=device.description=NullTwo" \
        >"$runtime/pulseaudio.log" 2>&1 &
    local pid=$!
    TVX_CLEANUP+=("kill $pid 2>/dev/null; wait $pid 2>/dev/null")
    for _ in $(seq 1 50); do
        pactl info >/dev/null 2>&1 && pactl set-default-sink null1 && return 0
        sleep 0.1
    done
    echo "PulseAudio did not start; see $runtime/pulseaudio.log" >&2
    return 1
}

# An Xvfb display when none is set.
start_xvfb_if_needed() {
    if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
        return 0
    fi
    local num=99
    while [ -e "/tmp/.X11-unix/X$num" ] || [ -e "/tmp/.X$num-lock" ]; do num=$((num + 1)); done
    Xvfb ":$num" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    local pid=$!
    TVX_CLEANUP+=("kill $pid 2>/dev/null; wait $pid 2>/dev/null")
    export DISPLAY=":$num"
    for _ in $(seq 1 50); do
        [ -e "/tmp/.X11-unix/X$num" ] && return 0
        sleep 0.1
    done
    echo "Xvfb did not start" >&2
    return 1
}

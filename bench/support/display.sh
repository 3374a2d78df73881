# Sourced by the bench/<subsystem>/run-*.sh scripts that measure windows on a real X display.
#   bench_display_start   exports DISPLAY: the caller's when one is given, otherwise that of a
#                         private Xvfb started here (24-bit, 1280 x 1024)
#   bench_display_stop    ends the private Xvfb, if one was started (call it from the caller's
#                         EXIT trap)
bench_xvfb_pid=""
bench_xvfb_dir=""
bench_display_start() {
  if [ -n "${DISPLAY:-}" ]; then
    return 0
  fi
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (scripts/install-deps.sh)" >&2; return 2; }
  bench_xvfb_dir=$(mktemp -d /tmp/melvora-xvfb.XXXXXX)
  # -displayfd: the server picks a free display number and writes it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$bench_xvfb_dir/display" \
    >/dev/null 2>&1 &
  bench_xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$bench_xvfb_dir/display" ] && break
    sleep 0.1
  done
  [ -s "$bench_xvfb_dir/display" ] || { echo "Xvfb did not start" >&2; return 2; }
  DISPLAY=:$(tr -d '\n' <"$bench_xvfb_dir/display")
  export DISPLAY
}
bench_display_stop() {
  if [ -n "$bench_xvfb_pid" ]; then
    kill "$bench_xvfb_pid" 2>/dev/null || true
    wait "$bench_xvfb_pid" 2>/dev/null || true
    bench_xvfb_pid=""
  fi
  [ -n "$bench_xvfb_dir" ] && rm -rf "$bench_xvfb_dir"
  bench_xvfb_dir=""
}

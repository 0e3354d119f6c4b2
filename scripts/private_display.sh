# Sourced by the scripts that run the game or its GL code without a screen of their own.

# Starts a private X server with one screen of the size given (WIDTHxHEIGHT), stopped when the
# script ends, and sets the environment CI runs the game in: Mesa's software renderer and OpenAL
# Soft's null output.
start_private_display() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$display_file" 2>/dev/null &
  private_display_pid=$!
  trap 'kill "$private_display_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -n 1 "$display_file")
  rm -f "$display_file"
  export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11
  export ALSOFT_DRIVERS=null MARROWGATE_NO_MESSAGE_BOXES=1
}

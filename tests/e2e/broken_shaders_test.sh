# A shader folder with a missing source or a source that does not compile ends the start-up:
# "Initialization Failed." (after the link log for the broken source), and none of the
# shutdown steps run. The program runs in a folder whose base/ mirrors the repository's.
source "$(dirname "$0")/lib.sh"

# Builds $WORK/run/base from links to the repository's base/, with its own shaders/ folder.
make_run_folder() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run/base/shaders"
  local entry
  for entry in "$REPO"/base/*; do
    [ "$(basename "$entry")" = shaders ] || ln -s "$entry" "$WORK/run/base/"
  done
  for entry in "$REPO"/base/shaders/*; do ln -s "$entry" "$WORK/run/base/shaders/"; done
}

run_in_folder() {
  (cd "$WORK/run" && exec "$GAME") >"$WORK/stdout" 2>"$WORK/stderr" &
  GAME_PID=$!
  wait_for_exit 30
  [ "$EXIT_CODE" = 0 ] || fail "$1: exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
  grep -q "^ERROR: Initialization Failed.$" "$WORK/stderr" || fail "$1: no failure message: $(cat "$WORK/stderr")"
  [ ! -e "$WORK/opened" ] || fail "$1: the shutdown steps ran (statistics page opened)"
}

make_run_folder
rm "$WORK/run/base/shaders/HDRPS.glsl"
run_in_folder "missing source"
grep -q "HDRPS.glsl cannot be read" "$WORK/stderr" || fail "missing source not named: $(cat "$WORK/stderr")"
if grep -q "Error linking shaders" "$WORK/stderr"; then fail "a missing source showed a link box"; fi

make_run_folder
rm "$WORK/run/base/shaders/TreesPS.glsl"
printf '#version 120\nvoid main() { gl_FragColor = vec4(1.0) }\n' >"$WORK/run/base/shaders/TreesPS.glsl"
run_in_folder "broken source"
grep -q "^Error linking shaders...: .*linking with uncompiled" "$WORK/stderr" ||
  fail "no link log in the box: $(cat "$WORK/stderr")"
grep -q "TreesPS.glsl does not compile" "$WORK/stderr" || fail "no compile log: $(cat "$WORK/stderr")"
# The link box comes before the failure box.
[ "$(grep -n "Error linking" "$WORK/stderr" | cut -d: -f1)" -lt "$(grep -n "Initialization Failed" "$WORK/stderr" | cut -d: -f1)" ] ||
  fail "boxes out of order: $(cat "$WORK/stderr")"
echo "ok"

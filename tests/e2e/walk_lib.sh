# The screens' landmarks of the keyboard walks through the menus, sourced after lib.sh with $WALK
# naming the walk: its screenshots go to the build tree's test-output/e2e/$WALK/.

SHOTS=$(dirname "$GAME")/test-output/e2e/$WALK
mkdir -p "$SHOTS"
rm -f "$SHOTS"/*.png

# The light title tab of the quick-race panel, probed at both ends beside its title, and the
# orange sign of its header.
single_race() { snap && light 666 416 && light 900 410 && orange 146 109; }
not_single_race() { snap && ! orange 146 109; }
# The police chase: the orange sign of its order and the light tab of the level row's title,
# without the quick-race panel's tab higher up.
police_chase() { snap && orange 146 109 && light 666 494 && light 900 490 && ! (light 666 416 && light 900 410); }

# True for a strongly blue pixel (blue high, red low), as the filled part of a rating bar.
blue() {
  local rb
  rb=$(convert "$WORK/probe.png" -crop "1x1+$1+$2" -format '%[fx:int(255*r)] %[fx:int(255*b)]' info:)
  [ "${rb% *}" -lt 100 ] && [ "${rb#* }" -gt 170 ]
}
# The car market: the carousel band with the three rating bars at the top right, which no other
# screen of the band has.
car_market() { carousel && blue 762 137 && blue 762 176 && blue 762 214; }

# The career: the orange sign left of each hint (name entry, briefing: its place follows the
# race type), the silver driver's card (name entry, hub), the light title tab of the hub's race
# row, and the window panel (three of its magenta corners and its title tab: briefing, results).
name_entry() { snap && orange 350 665 && light 650 340; }
career_hub() { snap && light 900 480 && light 240 140 && ! magenta 90 100; }
window_panel() { magenta 90 100 && magenta 930 100 && magenta 930 680 && light 800 188; }
briefing() { snap && window_panel && orange 157 665; }            # a Circle race: sign at the left
briefing_speed_trap() { snap && window_panel && orange 118 665; }  # further left
finish_table() { snap && window_panel && ! orange 157 665 && ! orange 118 665; }

# From a screen whose Esc leads to the main menu: Esc, Esc again for "Quit the game?", a picture
# of the question when $1 names one, Yes; the game must end by itself with exit code 0.
quit_through_main_menu() {
  press_until Escape 3 main_menu 4 "main menu again"
  press_until Escape 3 dialog 4 "quit question"
  sleep 1
  [ -n "${1:-}" ] && shot "$1"
  press Return
  wait_for_exit 20
  [ "$EXIT_CODE" = 0 ] || fail "exit code $EXIT_CODE; stderr: $(cat "$WORK/stderr")"
}

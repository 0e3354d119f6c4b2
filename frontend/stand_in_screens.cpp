// Screens that so far show only their title and their buttons, so that every way through the
// menus leads somewhere and back: the name entry, the career hub, the briefing and the results
// table.

#include "core/text_output.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"

namespace {
void Title(const char* title) { PrintText(400, 330, 1, g_fadeFirstHalf, 2, 1.1f, true, 1, "%s", title); }
}  // namespace

void NameEntryScreen() {
  Title("New Career");
  MenuButton(460, 233.0f - ButtonDrop(), 0, "Continue", MenuKey::Enter, 4);
}

void CareerHubScreen() {
  Title("Career");
  const float y = 82.0f - ButtonDrop();
  MenuButton(150, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(468, y, 0, "Garage", MenuKey::One, 1);
  MenuButton(618, y, 0, "Race", MenuKey::Enter, 4);
}

void BriefingScreen() {
  Title("Briefing");
  const float y = 82.0f - ButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Start!", MenuKey::Enter, 4);
}

void ResultsScreen() {
  Title("Results");
  MenuButton(560, 82.0f - ButtonDrop(), 0, "Continue", MenuKey::Enter, 1);
}

// The Graphics, Sound and Controls screens. So far each shows its title and its buttons, so that
// the options hub leads somewhere and back; the option rows are still to come.

#include "frontend/option_screens.h"

#include "core/text_output.h"
#include "frontend/front_end.h"
#include "frontend/menu_button.h"
#include "frontend/screens.h"

std::uint8_t g_resolutionChanged = 0;
std::int32_t g_shownResolutionIndex = 0;

namespace {
void Title(const char* title) { PrintText(400, 330, 1, g_fadeFirstHalf, 2, 1.1f, true, 1, "%s", title); }
}  // namespace

void GraphicsOptionsScreen() {
  Title("Graphics");
  const float y = 82.0f - ButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Accept", MenuKey::Enter, 1);
}

void SoundOptionsScreen() {
  Title("Sound");
  MenuButton(185, 82.0f - ButtonDrop(), 0, "Back", MenuKey::Esc, 0);
}

void ControlsScreen() {
  Title("Controls");
  const float y = 82.0f - ButtonDrop();
  MenuButton(185, y, 0, "Back", MenuKey::Esc, 0);
  MenuButton(560, y, 0, "Change", MenuKey::Enter, 1);
}

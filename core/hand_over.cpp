/*
 * Starts with nothing pending, equal toggles and the first asset load outstanding.
 */
#include "core/hand_over.h"

HandOver<LoadStage> g_loadStage{LoadStage::Ready};
HandOver<std::uint8_t> g_simToggle{0};
HandOver<std::uint8_t> g_renderToggle{0};
HandOver<std::uint8_t> g_introLoading{1};
Shared<float> g_introTimer{3.0f};

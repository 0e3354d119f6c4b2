/*
 * Carries a LAN race from the button press to the start through shared state, with no object of
 * its own. The press only requests the loading screen and raises g_netStartRequested. StartLanGame
 * must run next: it settles g_netRole and the track, and only then sets the load stage. While the
 * loading screen waits, ServeLanLobby runs the lobby and LanRaceReady compares the phases in
 * g_netState and g_netInput.
 */
#include "frontend/lan_start.h"

#include <algorithm>

#include "core/hand_over.h"
#include "core/screen_words.h"
#include "frontend/front_end.h"
#include "frontend/menu_sounds.h"
#include "net/lan.h"
#include "race/career.h"
#include "race/game_tables.h"
#include "race/lan_exchange.h"

namespace {

bool QuickRaceKind(int type) {
  return type == static_cast<int>(RaceType::Circle) || type == static_cast<int>(RaceType::SpeedTrap) ||
         type == static_cast<int>(RaceType::Pursuit);
}

// A client races the host's track: two different worlds would exchange street objects by numbers
// that mean different things.
void TakeHostRace() {
  // One copy is taken, so the values that pass the check are the ones stored below.
  const NetRaceChoice race = g_netRace;
  if (race.track < 1 || race.track > kQuickRaceTrackCount || !QuickRaceKind(race.raceType)) {
    LanLog("LAN: the host named no quick race; loading track %d", g_career.quickRaceTrack);
    return;
  }
  g_career.gameMode = static_cast<std::int32_t>(GameMode::QuickRace);
  g_career.quickRaceTrack = race.track;
  g_career.raceType = race.raceType;
}

const char* RaceTypeName(int type) {
  switch (static_cast<RaceType>(type)) {
    case RaceType::Circle: return "Circle";
    case RaceType::SpeedTrap: return "Speed Trap";
    case RaceType::Pursuit: return "Pursuit";
    case RaceType::Chase: return "Chase";
  }
  return "?";
}

}  // namespace

void RequestLanRace() {
  g_requestedScreen = ScreenId::LoadingRace;
  g_menuCursor = 0;
  g_netStartRequested = 1;
  PlayClickSound();
}

void StartLanGame() {
  // This machine's own choice goes in before the join call; a client then reads g_netRace again
  // for the host's race.
  g_netRace = NetRaceChoice{g_career.quickRaceTrack, g_career.raceType};
  NetJoinOrHost(kLanPort);
  if (g_netRole == NetRole::Client) TakeHostRace();
  ResetLanRaceExchange();
  g_loadStage = LoadStage::RaceRequested;
}

bool LanRaceReady() {
  switch (static_cast<NetRole>(g_netRole)) {
    case NetRole::Offline: return true;
    case NetRole::Host: {
      // The clamp keeps n inside the roster whatever count is held. With no players the loop is
      // skipped and the host is ready at once.
      const int players = std::clamp<int>(g_netState.playerCount, 0, kMaxLanPeers);
      for (int n = 0; n < players; ++n)
        if (g_netState.roster[n].phase != NetPhase::Ready && !NetRosterPlayerSilent(n)) return false;
      g_netState.phase = NetPhase::Ready;
      return true;
    }
    case NetRole::Client:
      g_netInput.phase = NetPhase::Ready;
      if (g_netState.phase == NetPhase::Ready) return true;
      // A host gone quiet before the start would leave this screen waiting for good.
      if (!NetHostSilentInLobby()) return false;
      LanLog("LAN: the host at %s has gone quiet; the race is played offline",
             NetAddressText(g_netLastSender.address));
      NetShutdown();
      return true;
  }
  return true;
}

void ServeLanLobby() {
  const NetRole role = g_netRole;
  if (role == NetRole::Host) NetHostLobby(kLanPort);
  if (role == NetRole::Client) NetClientLobby(kLanPort);
}

void AnnounceLanRace() {
  const NetRole role = g_netRole;
  if (role == NetRole::Offline) return;
  // The roster leaves out one machine, hence the plus one: a count of 3 is logged as 4 players.
  LanLog("LAN race: track %d, %s, %s, %d players", g_career.quickRaceTrack, RaceTypeName(g_career.raceType),
         role == NetRole::Host ? "host" : "client", std::clamp<int>(g_netState.playerCount, 0, kMaxLanPeers) + 1);
}

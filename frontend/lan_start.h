// Starting a LAN race from the Single Race screen: the "LAN Race" button asks for it, the screen
// switch to the loading screen finds or becomes a host before the race is loaded, and the loading
// screen serves the lobby and starts the race once every machine has loaded it.
#pragma once

// The LAN Race button: the switch to the loading screen joins or hosts a LAN game.
void RequestLanRace();
// The screen switch's part: discovery (about a second), the host's race taken over by a client,
// then the race load. The role is settled before the worker may start loading.
void StartLanGame();
// Whether the loading screen may start the loaded race, by role: offline at once; a host once
// every admitted player reports its race loaded or has gone quiet (then the game's phase becomes
// Ready); a client marks itself loaded and waits for the host's Ready, or plays the race offline
// once its host has gone quiet.
bool LanRaceReady();
// The lobby's turn of this loading-screen frame.
void ServeLanLobby();
// One line on standard output as a LAN race starts: track, race type, role and players.
void AnnounceLanRace();

// The screen blocks of the menus' frame, one per screen; each draws its screen and handles its
// input once per frame while its screen is shown.
#pragma once

// Carousel screens.
void MainMenuScreen();
void CareerMenuScreen();
void OptionsScreen();
// Quick race and police chase.
void SingleRaceScreen();
void PoliceChaseScreen();
// The career's car market.
void CarMarketScreen();
// Yes-or-no dialogs.
void NewCareerConfirmScreen();
void QuitConfirmScreen();
// Between the menus and a race.
void LoadingRaceScreen();
void RaceOverScreen();
void PauseScreen();
void RestartOrExitScreen();
// Options.
void GraphicsOptionsScreen();
void SoundOptionsScreen();
void ControlsScreen();
// The career.
void NameEntryScreen();
void CareerHubScreen();
void BriefingScreen();
void ResultsScreen();

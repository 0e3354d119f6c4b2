// The career's car market: the 15 street cars on the card carousel with their names and prices,
// the car of the card in front on show in the garage with its ratings as bars, and the bank card
// with the player's money. Buy and Back are the menu buttons' (frontend/menu_button.cpp).
#pragma once

extern float g_marketCardSway;   // the bank card's sideways sway (units) and tilt (degrees)
extern float g_marketLoadAlpha;  // the reload spinner while a browsed car loads

// [SECTION] parts of the screen, also called by the tests
// Where the bank card stands while the screen fades in (arriving) or out: how far above its
// place, at what scale and opacity.
struct BankCardPose {
  float rise;
  float scale;
  float alpha;
};
BankCardPose BankCardPoseAt(float fade, bool arriving);
// The money as the bank card prints it: truncated toward zero, held inside the int range.
int MoneyShown(float money);
// Keeps the card in front among the 15 street cars: the selection comes from the model on show,
// which may be a police car.
void KeepMarketCardInRange();
// Puts the car of the card in front on show once the carousel has come (almost) to rest.
void ServeMarketCarSwap();

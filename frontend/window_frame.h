// The large window panel of the menus and the entrance and exit motion that the panels, bands
// and cards of the menus share.
#pragma once

// Where a panel stands for the current fade: its drop (positive: above its place) and scale.
// Arriving, it drops in from 250 above during the first half of the fade and swells once to
// 1.35; leaving, it sinks by up to 200 and grows to twice its size.
struct PanelPose {
  float drop;
  float scale;
};
PanelPose PanelEntrance();
// The arrival swell of a panel, band or card: once to 1.35 and back while the fade runs from
// `from` to from + 0.25, else 1.
float ArrivalPulse(float fade, float from);
// How far the buttons under a window panel stand below their place: as ButtonDrop while the
// screen arrives, sinking by up to 300 (out of the screen) while it is left.
float PanelButtonDrop();
// Pushes the modelview and moves it by the panel pose about the centre (cx, cy), with the layout
// origin kept: content drawn at layout positions afterwards follows the panel.
void PushPanelTransform(float cx, float cy);
// Restores the modelview PushPanelTransform saved.
void PopPanelTransform();
// The window panel, 682.6 x 512, centred at (x, y) of the current transform.
void DrawWindowFrame(float x, float y, float alpha);

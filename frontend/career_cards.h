// The faces of the two cards of a career, drawn by the name entry and the career hub.
#pragma once

// The bank card's face, 180 x 180 centred on the current origin, with "Bank Card" and the money;
// the driver's card's face with the name and the rating. Both blend with the given alpha and
// leave blending on.
void DrawBankCardFace(float alpha);
void DrawDriverCardFace(float alpha);

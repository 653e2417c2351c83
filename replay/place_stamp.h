#pragma once
// The place number stamped in white in the lower right of the replay picture.
#include <QRect>
#include <QString>

class PictureBox;

// The stamp's box in picture pixels: 80 % to 97 % across, 80 % to 95 % down.
QRect placeStampBox(int width, int height);

// Draws the text centred across the box from its top, cut off at the box, and refreshes the box.
void Print_Place_string(PictureBox &picture, const QString &text);

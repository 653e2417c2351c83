#pragma once
// The photo-finish evidence on paper: the single finish picture below its heading, and the grid
// of the finish pictures of every place with a real time below the result list.
#include "common/print_state.h"
#include "results/print_surface.h"

#include <QImage>
#include <QString>
#include <functional>

namespace printing {

// Columns and rows of pictures w twips wide (h high) in width W (height H), 5 % apart.
int16_t Num_X_prints(int16_t w, int32_t W);
int16_t Num_Y_prints(int16_t h, int32_t H);

struct PictureGrid {
    int k = 3;
    int16_t w = 0, h = 0;
    int16_t columns = 0, rows = 0;
};
// The first k from 3 to 10 whose grid of pictures W / k wide holds n pictures; else that of k = 10.
PictureGrid choosePictureGrid(int32_t W, int32_t H, double aspect, int n);

// Where the single finish picture goes: as high as the room from y to the footer line, its width
// from the aspect, and smaller when that would pass the right margin, so the whole picture is on
// paper.
QRectF singlePictureRect(double x, double y, double footerY, double rightMargin, double aspect);

// The heading "Heat = ", the field number and the picture (with its overlays) below.
void drawSinglePicture(PrintSurface &surface, const QString &heatId, int32_t fieldNumber, const QImage &picture,
                       PrintState &state);

// The grid below the result list. placeHasTime(p) tells whether place p has a real time;
// placePicture(p) shows place p's finish field with its stamp and returns the picture.
void drawPictureSeries(PrintSurface &surface, double aspect, int lastPlace, const std::function<bool(int)> &placeHasTime,
                       const std::function<QImage(int)> &placePicture, const PrintState &state);

} // namespace printing

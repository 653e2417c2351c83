/*
 * Places finish pictures on a printed page, either one large picture under a heading or a grid of
 * them. For the grid, drawPictureSeries counts the places with a time, choosePictureGrid finds a
 * picture size for that count, and the loops fill it row by row. Positions come from PrintState,
 * so its margins, footer line and result positions have to be set beforehand.
 */
#include "results/finish_pictures.h"

#include <cmath>

namespace printing {

namespace {
constexpr float kSpacing = 0.05f;
long whole(double value) { return long(std::nearbyint(value)); }
} // namespace

int16_t Num_X_prints(int16_t w, int32_t W)
{
    // n pictures and n - 1 gaps need n * w + (n - 1) * 0.05 * w; this is that sum solved for n.
    // With w = 1000 and W = 3200 it gives 3250 / 1050 = 3.1, so 3. A w of 0 would divide by zero,
    // which choosePictureGrid prevents.
    const float quotient = (kSpacing * float(w) + float(W)) / (float(w) + kSpacing * float(w));
    return int16_t(std::floor(quotient));
}

int16_t Num_Y_prints(int16_t h, int32_t H)
{
    const float quotient = (kSpacing * float(h) + float(H)) / (float(h) + kSpacing * float(h));
    return int16_t(std::floor(quotient));
}

PictureGrid choosePictureGrid(int32_t W, int32_t H, double aspect, int n)
{
    PictureGrid grid;
    // Pictures shrink as k grows, so the first grid that fits has the largest pictures.
    for (int k = 3; k <= 10; ++k) {
        grid.k = k;
        // The gaps cost one column: W = 9000 and k = 3 give w = 3000, and 9150 / 3150 = 2.9 leaves
        // 2 columns.
        grid.w = int16_t(whole(double(W) / k));
        grid.h = int16_t(whole(aspect * grid.w));
        grid.columns = grid.w > 0 ? Num_X_prints(grid.w, W) : 0;
        grid.rows = grid.h > 0 ? Num_Y_prints(grid.h, H) : 0;
        if (grid.columns * grid.rows >= n)
            break;
    }
    return grid;
}

QRectF singlePictureRect(double x, double y, double footerY, double rightMargin, double aspect)
{
    double height = footerY - y;
    double width = std::nearbyint(height / aspect);
    const double room = rightMargin - x;
    // Height 6000 at aspect 0.75 asks for width 8000; with room for 6000 the picture becomes 6000
    // by 4500 and keeps its shape.
    if (width > room) {
        width = room;
        height = std::nearbyint(room * aspect);
    }
    return QRectF(x, y, std::max(0.0, width), std::max(0.0, height));
}

void drawSinglePicture(PrintSurface &surface, const QString &heatId, int32_t fieldNumber, const QImage &picture,
                       PrintState &state)
{
    const double x = state.margins.left + 100;
    surface.setCurrentPos(QPointF(x, state.resultsStartY));
    surface.setFontSize(16);
    surface.printText(QStringLiteral("Heat = ") + heatId);
    const long th = whole(surface.textHeight(QStringLiteral("Heat")));
    surface.setCurrentX(x);
    surface.printText(QStringLiteral("Video field no: ") + QString::number(fieldNumber) + QStringLiteral("\n"));
    // Returns with the heading already printed, and keeps the division by the width below from
    // meeting 0.
    if (picture.isNull() || picture.width() <= 0)
        return;
    const double y = state.resultsStartY + 2 * th;
    const double aspect = double(picture.height()) / double(picture.width());
    surface.drawPicture(singlePictureRect(x, y, state.Footer_Y_position, state.margins.right, aspect), picture);
}

void drawPictureSeries(PrintSurface &surface, double aspect, int lastPlace, const std::function<bool(int)> &placeHasTime,
                       const std::function<QImage(int)> &placePicture, const PrintState &state)
{
    // The grid keeps clear of the page border on both sides.
    const double left = state.margins.left + kBorderGap;
    const int32_t W = int32_t(whole(state.margins.right - state.margins.left - 2 * kBorderGap));
    const int32_t y0 = state.Y_Pos_After_Results;
    const int32_t H = state.Footer_Y_position - y0 + 500;
    int n = 0;
    for (int p = 1; p <= lastPlace; ++p)
        if (placeHasTime(p))
            ++n;
    const PictureGrid grid = choosePictureGrid(W, H, aspect, n);
    int p = 0;
    // The grid limits the loops: when even k = 10 holds fewer than n pictures, the last places are
    // not drawn.
    for (int i = 1; i <= grid.rows; ++i) {
        for (int j = 1; j <= grid.columns; ++j) {
            // p runs on across the rows and can pass lastPlace, so that is tested before
            // placeHasTime is asked.
            ++p;
            // Places are sorted with real times first: a place without one ends the row.
            if (p > lastPlace || !placeHasTime(p))
                break;
            const QImage picture = placePicture(p);
            const double x = whole(1.05 * grid.w * (j - 1) + left);
            const double y = whole(1.05 * grid.h * (i - 1) + y0);
            surface.drawPicture(QRectF(x, y, grid.w, grid.h), picture);
        }
    }
}

} // namespace printing

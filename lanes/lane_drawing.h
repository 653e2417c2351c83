#pragma once
#include "lanes/lane_model.h"

#include <QImage>
#include <QPoint>
#include <cstdint>

class QPainter;

// Drawing of the lane and goal-line model into the overlay: an image of the
// picture's size in which the key colour is transparent when it is laid over
// the picture. Pixels outside the overlay are ignored.

// RGB(128, 128, 128): the overlay's transparent colour.
constexpr QRgb Overlay_Key_Colour = 0xFF808080u;

// What the drawing reads besides the model. fromGlobals() fills all but the
// goal line's inversion, which the window sets, from the program-wide values.
struct LaneDrawOptions {
    bool marathonMode = false;    // no lane markers in marathon mode
    int laneLineLength = 200;     // Lanelinelength
    bool lanesShown = true;       // "Show lane markers"
    bool goalLineShown = true;    // "Show goalline"
    bool goalLineInverted = false; // "Invert goalline": dark line instead of white
    int displayMode = 0;          // LaneModel::Display_Mode_Camera: settings goal line and handles
    static LaneDrawOptions fromGlobals();
};

// A new overlay of that size, all key colour.
QImage New_Overlay(QSize size);
// Fills the whole overlay with the key colour.
void Clear_Graphics(QImage &overlay);
// Lane markers 1..lanesInUse (those that exist); flip draws lane lines to the left.
void Draw_lanes(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options, bool flip);
// Blue line across 5%..95% of the overlay's width at y.
void Draw_Top_Delimiter(QImage &overlay, int16_t y);
// The goal line (settings line in the camera display mode, else the
// recording's), then Draw_Selection_Boxes.
void Draw_Goal_line(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options);
// Hollow 12x12 blue handles on the settings goal line's end points, camera display mode only.
void Draw_Selection_Boxes(QImage &overlay, const LaneModel &model, const LaneDrawOptions &options);

// Three bytes in the order blue, green, red.
struct ByteTriple {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    bool operator==(const ByteTriple &) const = default;
};
// A colour value has red in the low byte, then green, then blue.
ByteTriple Triple_From_Colour(uint32_t colour);
uint32_t Colour_From_Triple(ByteTriple triple);
// (1 - weight) * line + weight * old, rounded half to even.
uint8_t Blend_Byte(uint8_t line, uint8_t old, float weight);
ByteTriple Blend_Triple(ByteTriple line, ByteTriple old, float weight);

// Anti-aliased line of the given width: per step one or more solid pixels
// between two edge pixels blended with what the overlay held.
void Draw_WuLine(QImage &overlay, QPoint p1, QPoint p2, ByteTriple colour, int16_t width);

// The overlay with its key colour made transparent, to lay over the picture.
QImage Transparent_Overlay(const QImage &overlay);
// Lays the overlay over target, stretched to the target rectangle without smoothing.
void Compose_Overlay(QPainter &painter, const QRect &target, const QImage &overlay);

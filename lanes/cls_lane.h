#pragma once
#include <QPoint>
#include <cstdint>

class QImage;

// One lane marker: a numbered circle on the picture at (X, Y) whose colour
// tells whether its lane has a finish time yet.
class Cls_lane {
public:
    // Half of the marker's drawn size of 25 pixels.
    static constexpr float Half_Size = 12.5f;

    int16_t Lane_number() const { return m_laneNumber; }
    void Lane_number(int16_t number) { m_laneNumber = number; }
    void Lane_pos_X(int32_t x) { m_x = x; }
    void Lane_pos_Y(int32_t y) { m_y = y; }
    int32_t X() const { return m_x; }
    int32_t Y() const { return m_y; }
    void time(int32_t ms) { m_time = ms; }
    int32_t time() const { return m_time; }

    // True when the picture point lies strictly less than 12.5 px from the
    // centre both across and down.
    bool Within(float x, float y) const;

    // Draws the circle, the lane number and the dotted lane line of length
    // lineLength (to the right, or to the left when flipped) onto the overlay.
    void Draw_lane(QImage &overlay, bool flipped, int lineLength) const;

    // One dotted red line from p1 towards p2 (p2 itself not drawn).
    static void Do_DrawDCLine_lane(QImage &overlay, QPoint p1, QPoint p2);

private:
    int16_t m_laneNumber = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_time = 0;
};

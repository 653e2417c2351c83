#pragma once
// The heat list's up-down control: two arrows that move the rows by ten heats. Like the system's
// up-down control it takes the focus when an arrow is clicked, so a box being edited is left, and
// its edit finished, before the rows move. With the focus, Up/Down and Page Up/Page Down move the
// rows too, and so does the mouse wheel over it.
#include <QWidget>

#include <functional>

class QKeyEvent;
class QToolButton;
class QWheelEvent;

class HeatListUpDown : public QWidget {
public:
    // step: -1 shows earlier heats, +1 later ones.
    HeatListUpDown(std::function<void(int step)> scroll, QWidget *parent);

    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }
    // A wheel turn over the heat list: a step per notch, the rest kept for the next turn.
    void takeWheel(const QWheelEvent &event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(int step)> m_scroll;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_wheelRest = 0; // eighths of a degree not yet turned into a step
};

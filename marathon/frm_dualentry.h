#pragma once
// The duplicate-entry dialog: a competitor already holds a time in this heat. The operator
// overrides the earlier entry, keeps it, or looks at either picture. Hidden, not closed, after
// each choice, so its two show buttons keep their states.
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QPushButton;

class frm_dualentry : public QDialog {
public:
    struct Actions {
        std::function<bool()> Override_Result; // true when the override was saved
        std::function<void()> See_Previous;
        std::function<void()> See_Current;
    };
    explicit frm_dualentry(QWidget *parent = nullptr);
    void setActions(Actions actions) { m_actions = std::move(actions); }

    QPushButton &Override() const { return *m_override; }
    QPushButton &CancelButton() const { return *m_cancel; }
    QPushButton &Command_show_old() const { return *m_showOld; }
    QPushButton &Command_show_current() const { return *m_showCurrent; }

    // Where a window of the given outer size goes so that it keeps clear of keepClear (the set-time
    // window, whose times the operator watches while choosing): below it, else above, right or left
    // of it, inside the screen's free area; below it, pushed into that area, when none fits.
    static QPoint placeClearOf(const QRect &keepClear, const QSize &outerSize, const QRect &screenArea);

    // Shown beside the window it belongs to rather than over its middle.
    void setVisible(bool visible) override;

private:
    Actions m_actions;
    QPushButton *m_override = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_showOld = nullptr;
    QPushButton *m_showCurrent = nullptr;
};

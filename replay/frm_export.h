#pragma once
// The frame export window: marks an in and an out point on the replay slider and steps the replay
// through them, handing each displayed frame to the replay window's frame writer.
#include "common/window_registry.h"

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;

// A label that reports a left click.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class Frm_export : public QWidget, public FormLifecycle {
public:
    Frm_export();

    void formLoad() override;
    bool formQueryUnload() override;

    // The replay slider's value becomes the in (out) point; the slider gets the focus back.
    void Lbl_inpoint_Click();
    void Lbl_outpoint_Click();
    void Cmd_export_Click();

    QLabel &Lbl_inpoint() const { return *m_Lbl_inpoint; }
    QLabel &Lbl_outpoint() const { return *m_Lbl_outpoint; }
    QPushButton &Cmd_export() const { return *m_Cmd_export; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    ClickLabel *m_Lbl_inpoint = nullptr;
    ClickLabel *m_Lbl_outpoint = nullptr;
    std::optional<int32_t> m_inPoint;  // shown in Lbl_inpoint
    std::optional<int32_t> m_outPoint; // shown in Lbl_outpoint
    QPushButton *m_Cmd_export = nullptr;
};

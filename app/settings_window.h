#pragma once
// The settings window "Strivela settings": crop size (and with it whether the camera is turned),
// operating mode, initial JPEG quality and video delay. Its load step is also how the program
// sets its program-wide crop, picture size, rotation and mode. Every choice is saved at once.
#include "common/window_registry.h"

#include <QSet>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;

class Form_Strivela_settings : public QWidget, public FormLifecycle {
public:
    Form_Strivela_settings();

    // Loads the saved settings into the window and applies them. A saved crop index, custom crop
    // or mode that cannot be used falls back to its default with an event-log line.
    void Load_Strivela_Settings();
    // "Cropping: <crop>[ (Needs rotated camera!)]\r\nOperating mode = <mode>\r\n".
    QString Get_Saved_Settings() const;
    // Applies a crop text "W*H": program-wide crop, picture size and rotation, then the capture
    // station and live preview. A text of another form, or a failing step, goes to the error
    // handler; false then.
    bool Set_My_Crop(const QString &cropText);
    void Set_Capture_Rotated(bool flag);
    void Create_obj_Capture() {}

    // The video delay as typed: the replay window reads this live value.
    QString videoDelayText() const;
    int16_t cropIndex() const { return m_Crop_Index; }
    QString operatingMode() const { return m_Operating_Mode; }
    bool needsRotatedCamera() const;

    // The handlers, as the operator's clicks reach them.
    void Option_crop_Click(int index);
    void Option_mode_Click(int index);
    void Option_quality_Click(int index);
    void Command_custom_Click();
    void Text_video_delay_LostFocus();

    // "Close" runs the app hooks' displaySettings before hiding the window.

    // The "What is this?" texts, as stored.
    static QString cropHelpText();
    static QString qualityHelpText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closed from its title bar: unloaded; the start-up window comes back when nothing else is shown.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    QString cropCaption(int index) const;
    void selectCrop(int index);
    // An event-log line on a saved value the load cannot use, written once per window.
    void logUnusableSetting(const QString &line);

    int16_t m_Crop_Index = 2;
    QString m_Operating_Mode;
    QString m_customCrop; // the custom crop option's size, shown as its caption
    QSet<QString> m_toldUnusable; // event-log lines already written on unusable saved values
    std::array<QRadioButton *, 8> m_cropOptions{};
    std::array<QRadioButton *, 2> m_modeOptions{};
    std::array<QRadioButton *, 4> m_qualityOptions{};
    QButtonGroup *m_cropGroup = nullptr;
    QLabel *m_rotatedLabel = nullptr;
    QLineEdit *m_videoDelay = nullptr;
    QMenuBar *m_menuBar = nullptr;
};

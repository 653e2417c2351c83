#pragma once
// "Boat AutoDetect": the control panel of the automatic boat detection. Holds the five trigger
// levels (kept in the settings file) and shows them in its labels, shows the per-lane counters of the last
// test, the goal-line statistics and the colour under the mouse, and draws the hue range on a
// colour wheel. The detection itself lives in AutoDetection; this window only shows and asks.
#include "common/window_registry.h"
#include "replay/auto_detect.h"
#include "replay/hsl_colour.h"

#include <QMainWindow>
#include <QPoint>
#include <array>
#include <functional>

class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// What the buttons start in the replay window; filled when the window is joined to it.
struct AutoDetectCommands {
    std::function<void(bool Continue)> autoDetect;
    std::function<void()> testAuto;    // Test_Auto_Lanes with All_Lanes, then the slider's focus
    std::function<void()> calculate;   // Calculate_Goal_HSL
    std::function<void()> setFocus;    // the replay window's Set_Focus
    std::function<void()> drawHslToggled; // SliderPlay_Focus, then Slider_play_Scroll
    std::function<QPointF()> lastMouse;   // Picture_large_Last_X, Picture_large_Last_Y
};

// A level's up-down: steps the level by 1 between 0 and a maximum and shows it in its label.
class LabelUpDown : public QWidget {
public:
    LabelUpDown(QString *level, QLabel *buddy, int maximum, QWidget *parent);
    void stepBy(int steps);
    int maximum() const { return m_maximum; }

private:
    QString *m_level;
    QLabel *m_buddy;
    int m_maximum;
};

class Form_Auto_detect : public QMainWindow, public FormLifecycle {
public:
    Form_Auto_detect();

    void formLoad() override;
    void formUnload() override;

    AutoDetectCommands commands;

    void Load_Trigger_levels();
    void Store_Trigger_levels();
    void Load_labels();
    void Clear_labels();
    void Draw_HSL_Circle();
    void draw_HSL_Limits();
    void Draw_HSL_picture();
    void Draw_Color_Circle(double Angle, double Radius);
    void Draw_Color_Circle_Line(double in_Angle);
    void Draw_Hue_Segment();
    void item_show_debug_info_Click();

    // The levels as the labels show them now.
    const TriggerLevelTexts &levelTexts() const { return m_levelTexts; }
    TriggerLevels levels() const { return levelsOf(levelTexts()); }
    HslTriple Pixel_to_HSL(uint32_t myPixel);
    // The trigger test of one colour; mMove also shows the colour and its triple.
    bool Test_pixel_for_Trigger(uint32_t myPixel, bool mMove);
    bool trig_H = false, trig_S = false, trig_L = false, trig_Tot = false;

    // Shown results.
    void showTrigger(bool triggered);
    void showCounts(const std::vector<Auto_Lane> &bands);
    void showStats(const GoalHslStats &stats);

    bool setTimesOnHit() const;
    bool haltOnHit() const;
    bool checkAllFrames() const;
    bool drawHslOnVideo() const;
    QColor triggerCircleColour() const { return m_triggerColour; }
    PictureBox &Picture_HSL() const { return *m_Picture_HSL; }
    QWidget &Shape_color() const { return *m_Shape_color; }
    QPoint wheelCentre() const { return m_centre; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    QLabel *counterLabel(const QString &name, int column, int row);
    static int counterRowTop(int row); // twips

    QGroupBox *m_Frame_Basic_Auto = nullptr;
    QGroupBox *m_Frame_Triggers = nullptr;
    QGroupBox *m_Frame_lane_triggers = nullptr;
    QGroupBox *m_Frame1 = nullptr;
    QGroupBox *m_Frame_hsl = nullptr;
    QCheckBox *m_Check_set_times_auto = nullptr;
    QCheckBox *m_Check_halt_on_hit = nullptr;
    QCheckBox *m_Check_all = nullptr;
    QCheckBox *m_Check_draw_HSL = nullptr;
    QLabel *m_Label_hue_min = nullptr;
    QLabel *m_Label_hue_max = nullptr;
    QLabel *m_Label_Sat_min = nullptr;
    QLabel *m_Label_lum_min = nullptr;
    QLabel *m_Label_lum_max = nullptr;
    TriggerLevelTexts m_levelTexts; // shown in the five labels above
    QWidget *m_Shape_Trigger_Circle = nullptr;
    std::array<QLabel *, 10> m_Label_Left_hits{};
    std::array<QLabel *, 10> m_Label_lane_trigger{};
    std::array<QLabel *, 10> m_Label_Right_hits{};
    std::array<QLabel *, 3> m_Label_min{};
    std::array<QLabel *, 3> m_Label_max{};
    std::array<QLabel *, 3> m_Label_avg{};
    std::array<QLabel *, 3> m_Label_hsl{};
    QLabel *m_Label_XY = nullptr;
    PictureBox *m_Picture_HSL = nullptr;
    PictureBox *m_Picture_test = nullptr;
    QWidget *m_Shape_color = nullptr;
    QMenu *m_menu_form = nullptr;
    QMenu *m_Menu_DEBUG = nullptr;
    QAction *m_item_show_debug_info = nullptr;
    QColor m_triggerColour{255, 0, 0};
    QPoint m_centre;
    HslTriple m_lastHsl;
};

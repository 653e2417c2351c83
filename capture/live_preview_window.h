#pragma once
// Frm_fullscreen: the capture station's live picture, scaled to the screen's height, with the
// lane markers, goal line and top delimiter of the settings file over it. The operator drags
// markers and goal-line ends on it, sets the top delimiter with F1 + mouse-down, chooses the
// lane count and first lane number, and saves options, lanes and goal line.
#include "common/window_registry.h"
#include "capture/live_preview_placement.h"
#include "capture/preview_overlay.h"
#include "videofile/display_scaler.h"

#include <QImage>
#include <QWidget>

#include <functional>

class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
struct CapturedFrame;

class Frm_fullscreen : public QWidget, public FormLifecycle {
public:
    Frm_fullscreen();
    ~Frm_fullscreen() override;

    // ---- what the capture station does with the window
    // "Video preview" checked: show, size, top at 0, "Full preview" checked, display mode 1.
    void Show_Preview();
    // Hide without unloading or asking; display mode 0.
    void Hide_Preview();
    // One painted frame: the frame's picture stretched over the picture box, the overlay over
    // it, the box refreshed and pending events let through once.
    void Paint_Frame(const CapturedFrame& frame);

    // ---- public operations
    void Handle_events();
    void Save_Options();
    void Set_Preview_Size();
    void Set_Display_Crop(int16_t width, int16_t height);
    void Set_Num_lanes(int16_t count);
    void Preview_Refresh();
    void Set_Options();
    void Preview_Graphics();
    void Save_GoalLine();
    void Save_Lanes();
    void Reset_lane_Positions();
    void Reset_Goal_line();
    // "Save settings": options, goal line, lanes; the moves are then saved.
    void Save_Settings();

    float previewScale() const { return m_scale; }
    bool settingsChanged() const { return m_settingsChanged; }
    PictureBox& picture() { return *m_picture; }
    const QImage& overlay() const { return m_overlay.image(); }

    void formLoad() override;
    bool formQueryUnload() override;
    void formUnload() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void applyResizeStep();
    void measureMaxPictureHeight();
    int screenInnerHeight() const;
    QSize pictureSize() const;
    PlacementContext placementContext() const;
    void pictureMouseDown(QMouseEvent* event);
    void pictureMouseMove(QMouseEvent* event);
    void laneCountReleased();
    void firstLaneClicked();
    void askReset(const QString& question, const std::function<void()>& reset);
    void closeForm();
    void fullPreviewToggled(bool checked);
    void formMenuOpening();
    void uncheckStationItem();

    PictureBox* m_picture = nullptr;
    videofile::DisplayScaler m_scaler; // the camera picture into m_picture
    QWidget* m_panel = nullptr;
    QGroupBox* m_laneOptions = nullptr;
    QGroupBox* m_goalLineOptions = nullptr;
    QGroupBox* m_buttonGroup = nullptr;
    QCheckBox* m_showLanes = nullptr;
    QCheckBox* m_flipLanes = nullptr;
    QCheckBox* m_topDelimiter = nullptr;
    QCheckBox* m_rotate = nullptr;
    QCheckBox* m_showGoalline = nullptr;
    QLabel* m_laneCountLabel = nullptr;
    QSpinBox* m_laneCount = nullptr;
    QRadioButton* m_firstLane[2] = {nullptr, nullptr};
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_formMenu = nullptr;
    QAction* m_fullPreview = nullptr;
    QAction* m_debugMenu = nullptr;

    LivePreviewPlacement m_placement;
    PreviewOverlay m_overlay;
    float m_scale = 1.0f;
    bool m_settingsChanged = false;
    bool m_sizing = false;
};

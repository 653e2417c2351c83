#pragma once
// The replay window: shows the open recording field by field or frame by frame with the lane
// markers and goal line over it. One instance for the run: form<Frm_kanot_2>().
#include "common/error_trap.h"
#include "common/window_registry.h"
#include "lanes/overlay_layer.h"
#include "replay/frame_export.h"
#include "replay/replay_hooks.h"
#include "replay/replay_navigation.h"

#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <array>
#include <cstdint>

class PictureBox;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

class Cls_XML_header;
class Frm_kanot_2 : public QMainWindow, public FormLifecycle {
public:
    Frm_kanot_2();
    ~Frm_kanot_2() override;

    // The recording to open when the window loads (the program's first argument); without it the
    // first argument of the application that is not an option is taken.
    static void setCommandLine(const QString &text);

    // ---- lifecycle (FormLifecycle)
    void formLoad() override;
    bool formQueryUnload() override;

    // ---- opening and closing
    // Opens the recording (an empty name asks with the open dialog).
    void Handle_Open_File(const QString &fileName);
    // The last captured recording, when it exists with at least 1048576 bytes.
    void Open_last_File();
    // Closes the open recording; the results window loses its heat and shows the program's event name.
    void Close_File();
    void Clear_File_Data();
    // Empties the results window's rows and heat label.
    void Clear_Results();
    // The recording named on the command line (quotes around it are removed).
    void Start_Association(const QString &commandLine);
    void Update_Recent_Files();
    // The "Open Newest File" submenu about to open: its entries filled afresh.
    void item_Open_Newest_Root_Click();
    void item_Open_Newest_Click(int index);
    QString currentFileName() const { return m_currentFileName; }

    // ---- display and navigation
    // Shows the picture at the slider. Other windows set the slider with setSliderValue.
    void Slider_play_Scroll();
    // Moves the slider and shows that picture.
    void setSliderValue(int32_t position);
    int32_t sliderValue() const;
    int32_t sliderMaximum() const;
    void Update_frm_label();
    // Paced playback at the recording's own rate; any key or mouse button stops it.
    void Play_File();
    void stopPlayback() { m_stopRequested = true; }
    bool playing() const { return m_playing; }
    void Set_Picture_Size();
    // Fits the window's height to the lower edge of the picture or the control column.
    void Set_Marathon_Start_Size();
    // The screen's free height, and what the title bar and frame add to the window's own height.
    int availableScreenHeight() const;
    int windowFrameHeight() const;
    // Keeps the whole window, frame included, on the screen's free area.
    void fitToScreen();
    // Marathon operating mode: the results window hides, the marathon windows show.
    void Activate_Marathon();
    void Item_extension_Click(int index);
    void Set_Focus();
    void P_Large_refresh();
    void Redraw_Field();
    bool fieldMode() const { return m_fieldMode; }
    double displayScale() const { return m_displayScale; }
    double xStretch() const { return m_xStretch == 0 ? 1.0 : m_xStretch; }
    // Picture-box point to recording pixel.
    replay::PixelPoint toRecordingPixel(double x, double y) const;

    // ---- overlay and magnifier
    void New_Graphics();
    void Draw_Graphics(bool refresh, bool lanesOff);
    void Blit_Graphics();
    void item_Zoom_Click();
    void DO_RGB_Zoom();
    bool Within_Zoom(double x, double y) const;
    bool magnifierOn() const { return m_zoomOn; }
    void setMagnifierPosition(QPointF position) { m_zoomPos = position; }
    const QImage &overlay() const { return m_overlay; }
    // Stores every lane marker's position in the recording's header (memory only).
    void Save_Lanes();
    bool goalLineInverted() const { return m_goalLineInverted; }
    // The pixel probe: the displayed field's colour under picture-box point (x, y) goes to the
    // auto-detect window.
    void Test_Pixel(double x, double y);
    // The result of marker index (1-based) of the lane collection into Pict_lane_result, placed
    // under the marker; the picture is not made visible.
    void Display_Lane_Result(int16_t index);
    // One step of a turning arm in the box (a sign of waiting).
    void Draw_waiting_arm(PictureBox &box);

    // ---- printing: event logo, footer, printer test and the place stamp
    // The event logo (key event_logo of section Canoe) into Picture_logo, or the box hidden.
    void Load_logo();
    // "Select Logo file": a chosen file becomes the event logo; cancel removes it.
    void item_select_logo_file_Click();
    // "printer test": two test lines on the default printer, whatever the print target.
    void item_printer_test_Click();
    // The footer line of every printed page, fixed when the window loads.
    void Make_Print_Footer();
    // The place number stamped on the replay picture.
    void Print_Place_string(const QString &text);
    QLabel &Picture_logo() const { return *m_Picture_logo; }

    // ---- recording diagnostics and test windows (recording_tools.cpp)
    void Timing_Method_Analyze();
    void Timing_Increment_analyze();
    // "Frame count" / "Frame timestamp": the timing method set and stored, the field shown by it at once.
    void item_timing_framecount_Click();
    void item_timing_frametimestamp_Click();
    // "Timing_method_analyze" and "Timing Increment analyze" of the "Debug" menu.
    void item_timing_method_Click();
    void item_timing_increment_analyze_Click();
    // The file timing analysis of the open recording into Form_KX3_Timing; a beep without one.
    void Timing_Analyze();
    // The frame writer: the displayed picture as a JPEG file under the name.
    frame_export::WriteResult Save_Jpeg(const QString &fileName);
    // "File properties": "No file open!" without a recording.
    void item_file_properties_Click();

    // ---- results window
    // Shows the results window, against the right edge while "Dock Results form" is checked;
    // nothing in marathon mode or for a marathon recording.
    void Dock_Results();
    // A loaded results window for the heat letter (its "m_Result_Heat_Letter" property).
    static bool Result_Form_Exists(const QString &heatLetter);
    // Brings that results window to the foreground.
    static void Result_Form_Show(const QString &heatLetter);
    // ---- window
    void Update_Form_Caption();
    void Enter_Event_name();
    void Load_Options_from_ini();
    void Arrange_Frames();
    void Do_Resize();
    void Marathon_Options();

    // ---- menu commands of files, window settings and the hidden menus (replay_*_commands.cpp)
    // Asks for a new bare file name and renames the recording inside its folder.
    void rename_file(const QString &oldname);
    // Copies the last finished recording into the copy destination folder.
    void File_Copy();
    // The slider takes the focus when it is visible.
    void SliderPlay_Focus();
    // A deliberate failure of the image layer, reported through the error handler.
    void Induce_crash();
    // One wheel turn steps the focused slider by one position (towards the user: forward).
    void MouseWheel(int32_t mouseKeys, int32_t rotation, int32_t xPos, int32_t yPos);

    // ---- overlays, intro and flag messages (replay_overlays.cpp)
    void Overlay_Time(const QString &DispTime);
    void Overlay_Lap(int16_t Lap);
    void Flag_Record(const QString &msg, uint32_t mess_Color);
    void Set_Captions();
    // Enables or disables the frame and everything inside it, nested frames too; menus stay.
    static void EnableFrame(QWidget *InFrame, bool Flag);
    void Run_Intro();
    void Picture_intro_Click();
    // A click on the window itself: the slider takes the focus.
    void Form_Click();
    // A move over the window itself: with "Display X,Y" checked the caption shows the pointer.
    void Form_MouseMove(int x, int y);

    // ---- procedures no menu entry reaches (replay_window_procedures.cpp)
    // Header switches of the open recording: lanes flipped (memory only), rotated, show goal
    // line (written into the file).
    void Toggle_Lanes_Flipped();
    void Toggle_Rotated();
    void Toggle_Show_Goalline();
    // The settings goal line back to (100,100)-(400,400) in memory, and drawn again.
    void item_reset_goalline_Click();
    // Shows the field at the slider again and gives the slider the focus.
    void Pict_thumbnail_Click(int16_t index);
    // Registers the .kx3 file type with this program; the outcome is told to the operator.
    bool Register_File_Association();
    // While Ctrl is held: "Misbehave (trapped)".
    void Ctrl_Misbehave();
    void item_test_box_Click();
    void wait_timer_Timer();
    // A drop on the replay picture: only lets pending events run.
    void Picture_large_DragDrop();
    void Set_Camera_Counters_High();
    std::array<int32_t, 2> cameraCounters() const { return m_cameraCounters; }
    // The mouse released over the window itself: laid out again.
    void Form_MouseUp();

    // ---- small members of the window (replay_window_members.cpp)
    // Takes an orientation flag that does not change the layout; lays out the frames.
    void Arrange_Layout(bool rotated = false);
    // The capture clock (ms).
    int32_t Run_time() const;
    // The interval as words with that many significant digits ("1 min 5 sec"); empty on an error.
    QString GetFormattedTime(int32_t milliseconds, int32_t digits);
    // Redraws the overlay and gives the slider the focus.
    void Chk_vertical_Mouseup();
    // Members that have nothing to do here.
    void Get_stored_length();
    void do_Heat_Start();
    void Check_commandline();
    void Check_Screen_Height();
    void Uncheck_result_form();
    void Form_MouseDown();
    void Form_Paint();
    void Form_Deactivate();
    void Form_KeyDown();
    void Form_KeyPress();
    // The pointer over the file data and options frames is the default one again.
    void frm_File_data_MouseMove();
    void Frm_options_MouseMove();

    // ---- event handlers named after their control (replay_window_members.cpp)
    void Timer_keyb_event_Timer();
    void menu_help_click();
    void Command_resume_capture_Click();
    void Cmd_play_Click();
    void item_play_Click();
    void item_play_deinterlaced_Click();
    void item_play_from_current_Click();
    void item_step_forward_Click();
    void item_redraw_field_Click();
    void item_refresh_Click();
    void Picture_large_Paint();
    void Slider_play_MouseDown();
    void item_rename_file_Click();
    void item_test_copy_Click();
    void item_restart_Click();
    void item_use_size_Click();
    void item_take_height_Click();
    void item_handle_mousewheel_Click();
    void Chk_Show_lanemarks_Click();
    void Chk_invert_goalline_Click();

    // ---- the windows and objects above
    void setJudging(ReplayJudging *judging) { m_judging = judging; }
    ReplayJudging *judging() const { return m_judging; }
    ReplayHooks &hooks() { return m_hooks; }
    // The judging's lane pop-up menu "Result".
    QMenu &menuResult() const { return *m_menu_result; }
    // "Close File": the recording closed, results and heat data emptied.
    void item_close_Click();
    void closeFileCommand() { item_close_Click(); }
    // The hidden "Specials" menu shown.
    void showSpecialsMenu();
    // "Dock Results form" checked.
    bool resultsDocked() const;

    // ---- controls other windows and tests read
    PictureBox &Picture_large() const { return *m_Picture_large; }
    QSlider &Slider_play() const { return *m_Slider_play; }
    QLabel &Lbl_frameno() const { return *m_Lbl_frameno; }
    // The field number Lbl_frameno shows (0 when it shows none).
    int32_t displayedField() const { return m_displayedField; }
    // Shows a field's elapsed time; the play loop compares the values, not the label.
    void showElapsedTime(const QString &text);
    QLabel &Label_heatID() const { return *m_Label_heatID; }
    QLabel &Label_start_time() const { return *m_Label_start_time; }
    QLabel &lbl_elapsed_time() const { return *m_lbl_elapsed_time; }
    QLabel &Lbl_delta_time() const { return *m_Lbl_delta_time; }
    QPushButton &Cmd_play() const { return *m_Cmd_play; }
    PictureBox &Pict_lane_result() const { return *m_Pict_lane_result; }
    QLabel &Lbl_Frame_size() const { return *m_Lbl_Frame_size; }
    double Picture_large_Last_X = 0;
    double Picture_large_Last_Y = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControls();
    // The hidden control-box picture: three round contacts and their labels.
    void buildControlBoxPicture(QWidget *central);
    void buildMenus();
    void buildRecordingToolMenus(QMenu *diagnostics);
    void buildFileCommandMenus();
    void buildWindowCommandMenus();
    void buildJoinedMenus();
    // Every menu's entries in the order the operator knows them.
    void orderMenusAsListed();
    void Run_Intro_Loop(QPoint centre);
    void Form_Activate();
    void Form_Resize();
    void Open_multi_file(const QString &fileName);
    // The recording to open: the one given, else the operator's choice; empty when none or
    // when it does not exist (said). The folder of one that exists is remembered.
    QString chooseRecording(const QString &fileName);
    // The heat of the open recording: lanes, options, heat ID and start time; judging loads it.
    void showHeatOfRecording(Cls_XML_header &header);
    // "Use last size": the window's last stored top, left and height.
    void restoreLastFormSize();
    void Create_obj_Graphics();
    // The open recording's picture size wins over one set meanwhile (a crop chosen in the settings).
    void keepRecordingPictureSize();
    void takeOptionsFromHeader();
    void setPictureBoxSize(int width, int height);
    void optionClicked(QCheckBox *box);
    void optionReleased(QCheckBox *box);
    void Refresh_picture();
    void pictureMouseMove(QMouseEvent *event);
    void pictureMouseUp();
    // No lane marker is dragged any more.
    void endDrag();
    void menu_form_Click();
    void item_dock_results_Click();
    void runAutoDetectHooks();
    void Lbl_lane_result_MouseDown();
    template <class F> void trapped(const char *location, F &&body)
    {
        Run_Trapped(location, std::forward<F>(body));
    }

    // controls
    PictureBox *m_Picture_large = nullptr;
    PictureBox *m_Pict_lane_result = nullptr;
    QGroupBox *m_Frame_Controls = nullptr;
    QLabel *m_Label_Program_version = nullptr;
    QGroupBox *m_frm_File_data = nullptr;
    QLabel *m_Lbl_Frame_size = nullptr;
    QLabel *m_Lbl_filesize = nullptr;
    QGroupBox *m_Frm_options = nullptr;
    QCheckBox *m_Chk_Show_lanemarks = nullptr;
    QCheckBox *m_Chk_Flip_Lanemarks = nullptr;
    QCheckBox *m_Chk_reverse_lanes = nullptr;
    QCheckBox *m_Chk_Show_Goalline = nullptr;
    QCheckBox *m_Chk_invert_goalline = nullptr;
    QGroupBox *m_Frm_time = nullptr;
    QLabel *m_Label_heatID = nullptr;
    QLabel *m_Label_start_time = nullptr;
    QLabel *m_lbl_elapsed_time = nullptr;
    QLabel *m_Lbl_delta_time = nullptr;
    QLabel *m_Label_video_field = nullptr;
    QLabel *m_Lbl_frameno = nullptr;
    int32_t m_displayedField = 0;
    QString m_elapsedTimeText;
    QGroupBox *m_Frm_play = nullptr;
    QSlider *m_Slider_play = nullptr;
    QPushButton *m_Cmd_play = nullptr;
    QPushButton *m_Command_resume_capture = nullptr;
    QLabel *m_Label_mismatch = nullptr;
    QLabel *m_Picture_logo = nullptr;
    QLabel *m_Shape_circle = nullptr;
    QTimer *m_Timer_keyb_event = nullptr;

    // menus
    QMenu *m_menu_form = nullptr;
    QMenu *m_menu_newest = nullptr;
    QMenu *m_menu_under_construction = nullptr;
    QMenu *m_menu_extras = nullptr;
    QMenu *m_menu_debug = nullptr;
    QMenu *m_menu_help = nullptr;
    QMenu *m_menu_specials = nullptr;
    QMenu *m_menu_result = nullptr;
    QMenu *m_menu_settings = nullptr;
    std::array<QAction *, 4> m_item_Open_Newest{};
    std::array<QAction *, 3> m_Item_extension{};
    QAction *m_item_zoom = nullptr;
    QAction *m_item_play = nullptr;
    QAction *m_item_dock_results = nullptr;
    QAction *m_item_use_size = nullptr;
    QAction *m_item_play_from_current = nullptr;
    QAction *m_item_display_sample_data = nullptr;
    QAction *m_item_check_timing = nullptr;
    QAction *m_item_auto_detect = nullptr;
    QAction *m_item_auto_for_frame = nullptr;
    QAction *m_item_disp_xy = nullptr;

    // state
    QString m_commandLine;
    QString m_currentFileName;
    QString m_newestFolder;
    QStringList m_newestFiles; // file names of the "Open Newest File" entries, "" for none
    bool m_fieldMode = true;
    double m_displayScale = 1.0;
    double m_xStretch = 1.0;
    bool m_displayGuard = false;
    bool m_layingOut = false;
    bool m_activatedOnce = false;
    bool m_playing = false;
    bool m_stopRequested = false;
    bool m_goalLineInverted = false;
    bool m_marathonRecording = false; // the open recording's header marks it as a marathon one
    std::array<int32_t, 2> m_cameraCounters{};
    replay::PictureSize m_recordingPicture; // the open recording's picture size; zero when none
    QString m_recordingPictureFile;         // the recording it was taken from
    QString m_frameSizeText;                // shown in Lbl_Frame_size
    float m_waitingArmCounter = 0;
    bool m_zoomOn = false;
    QPointF m_zoomPos;
    QImage m_overlay;            // key colour RGB(128,128,128) is transparent
    QImage m_overlayTransparent; // the same, ready to lay over the picture
    OverlayLayer m_overlayLayer;  // the same at the display size, laid over each new picture
    ReplayJudging *m_judging = nullptr;
    ReplayHooks m_hooks;
};

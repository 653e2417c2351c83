// The results window's controls and menus, as laid out in twips.
#include "results/frm_results.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "common/menu_helpers.h"
#include "common/error_handler.h"
#include "common/error_trap.h"
#include "common/drawing_helpers.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/kxv_error.h"
#include "common/picture_box.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/trace.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/dialogs.h"
#include "replay/attach_time.h"
#include "replay/frm_kanot_2.h"
#include "replay/judging_tables.h"
#include "replay/place_helpers.h"
#include "videofile/program_video_file.h"
#include "results/export_drive_kind.h"
#include "results/heat_correction.h"
#include "results/print_commands.h"
#include "videofile/cls_videofile_handler.h"
#include "results/results_window_look.h"

using namespace results_look;

namespace {
// Indexed like the boxes: 0 is hours and 3 is tenths of a second.
const std::array<QString, 4> kBoxTips{QStringLiteral("Hours"), QStringLiteral("Minutes"), QStringLiteral("Seconds"),
                                      QStringLiteral("Seconds/10")};
// Place of the first row in twips. Later rows are not computed from these values but from the
// pixel geometry of the row above.
constexpr int32_t kRowTop = 2400;
constexpr int32_t kRowHeight = 375;
} // namespace

// Builds the controls once, from the constructor. The central widget must be set first, because
// the frame builders fetch it through centralWidget(). Qt's parent ownership deletes the controls
// with the window, so the members are plain pointers.
void Frm_results::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // With tracking on, mouse moves arrive without a pressed button, and the filter passes them to
    // this window's eventFilter().
    central->setMouseTracking(true);
    central->installEventFilter(this);

    m_lbl_event_name = new QLabel(central);
    m_lbl_event_name->setObjectName(QStringLiteral("lbl_event_name"));
    m_lbl_event_name->setGeometry(twips::rect(40, 120, 4215, 375));
    QFont eventFont(QStringLiteral("Microsoft Sans Serif"), 12);
    eventFont.setBold(true);
    m_lbl_event_name->setFont(eventFont);

    auto *heatCaption = new QLabel(QStringLiteral("Heat ID:"), central);
    heatCaption->setObjectName(QStringLiteral("LBL_XID"));
    heatCaption->setGeometry(twips::rect(40, 720, 1335, 255));
    heatCaption->setFont(sansSerif(9.6, true));

    m_Lbl_heat = borderedLabel(central, QStringLiteral("Lbl_heat"), twips::rect(40, 1080, 2055, 520));
    m_Lbl_heat->setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 24));
    setTextColour(m_Lbl_heat, kBlue);

    auto *header = new QLabel(QStringLiteral("      Lane           Time        Delta"), central);
    header->setObjectName(QStringLiteral("lbl_result_header"));
    header->setGeometry(twips::rect(40, 2040, 3855, 375));
    QFont headerFont = sansSerif(9.6, true);
    headerFont.setUnderline(true);
    header->setFont(headerFont);

    // These four fill the pointer members that formLoad() and the accessors dereference without a
    // null check.
    buildRowZero();
    buildPrinterFrame();
    buildCorrectionFrame();
    buildExportFrame();

    auto *created = new QGroupBox(QStringLiteral("Video file created at:"), central);
    created->setObjectName(QStringLiteral("Frm_create_time"));
    created->setGeometry(twips::rect(3720, 5520, 4695, 855));
    created->hide();
    // This rectangle is in pixels, unlike the twips used for the frame around it.
    m_Lbl_capture_time = borderedLabel(created, QStringLiteral("Lbl_capture_time"), QRect(8, 20, 280, 30));
    setTextColour(m_Lbl_capture_time, kBlue);

    m_Pict_temp = new PictureBox(central);
    m_Pict_temp->setObjectName(QStringLiteral("Pict_temp"));
    m_Pict_temp->setBackColor(QColor(224, 224, 224));
    m_Pict_temp->hide();

    m_Picture_preview = new PictureBox(central);
    m_Picture_preview->setObjectName(QStringLiteral("Picture_preview"));
    // Taking both colours from the application palette keeps text and background a matching pair.
    m_Picture_preview->setBackColor(QApplication::palette().color(QPalette::Button));
    m_Picture_preview->setForeColor(QApplication::palette().color(QPalette::ButtonText));
    m_Picture_preview->hide();

    // The message frame has no geometry yet: formLoad() places it and its children, since their
    // widths depend on the window's final width. It is made after the other frames, so it lies
    // above them when shown.
    m_Frm_export_mess = new QGroupBox(central);
    m_Frm_export_mess->setObjectName(QStringLiteral("Frm_export_mess"));
    m_Frm_export_mess->hide();
    m_Text_export_mess = new QTextEdit(m_Frm_export_mess);
    m_Text_export_mess->setObjectName(QStringLiteral("Text_export_mess"));
    m_Text_export_mess->setReadOnly(true);
    // Read-only blocks editing; disabling also keeps the text from taking the keyboard focus or a
    // selection.
    m_Text_export_mess->setEnabled(false);
    m_Text_export_mess->setFont(sansSerif(9.6, true));
    m_Text_export_mess->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0); color: black;"));
    m_Cmd_result_export_OK = new QPushButton(QStringLiteral("OK"), m_Frm_export_mess);
    m_Cmd_result_export_OK->setObjectName(QStringLiteral("Cmd_result_export_OK"));
    m_Cmd_result_export_OK->setFont(sansSerif(9.6, true));
    // OK only hides the frame. The text stays in the box and the widgets are used again for the
    // next message.
    connect(m_Cmd_result_export_OK, &QPushButton::clicked, m_Frm_export_mess, &QWidget::hide);

    // formLoad() sets the same width again but keeps whatever height the window has by then.
    resize(twips::toPixels(4435), twips::toPixels(12648));
}

// Row 0 is the pattern for the whole table: Create_Result_Objects() copies its names, fonts,
// colours, alignment and geometry downwards. A change to the look of a column belongs here.
void Frm_results::buildRowZero()
{
    QWidget *central = centralWidget();
    const QFont rowFont = sansSerif(9.6, true);
    auto make = [&](const QString &name, int32_t left, int32_t width, const QColor &colour) {
        // The "_0" ending is needed, because the copying code cuts off the part after the last
        // underscore and puts the new row number there.
        QLabel *label = borderedLabel(central, name + QStringLiteral("_0"), twips::rect(left, kRowTop, width, kRowHeight));
        label->setFont(rowFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextColour(label, colour);
        return label;
    };
    // From left to right the columns are rank 40 to 415, lane 480 to 975, time 1080 to 2415 and
    // delta 2520 to 3690. The header text above is spaced by hand to match, so moving a column
    // means adjusting that string too.
    m_lane[0] = make(QStringLiteral("Lbl_result_lane"), 480, 495, kBlue);
    m_rank[0] = make(QStringLiteral("Lbl_result_rank"), 40, 375, Qt::black);
    m_time[0] = make(QStringLiteral("Lbl_result_time"), 1080, 1335, kBlue);
    m_delta[0] = make(QStringLiteral("Lbl_result_delta_time"), 2520, 1170, kDarkRed);
    // Only the rank labels are watched, since a press on a place is what selects a row.
    m_rank[0]->setMouseTracking(true);
    m_rank[0]->installEventFilter(this);
}

// Radio buttons with the same parent exclude each other, so the group box itself makes this a
// choice of one.
void Frm_results::buildPrinterFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Printer"), centralWidget());
    frame->setObjectName(QStringLiteral("Frm_printer"));
    frame->setGeometry(twips::rect(2280, 360, 1935, 1575));
    const std::array<QString, 2> captions{QStringLiteral("Preview"), QStringLiteral("Printer")};
    for (int i = 0; i < 2; ++i) {
        auto *option = new QRadioButton(captions[size_t(i)], frame);
        option->setObjectName(QStringLiteral("Opt_printer_%1").arg(i));
        option->setGeometry(twips::rect(120, i == 0 ? 360 : 720, 1695, 300));
        option->setFont(sansSerif(7.8, true));
        m_Opt_printer[size_t(i)] = option;
        // clicked comes from the user and not from setChecked(), so code that changes the choice
        // must update the flag itself, as formLoad() does. Both buttons share this handler, which
        // reads button 0 whichever was clicked.
        connect(option, &QRadioButton::clicked, this, [this] {
            Run_Trapped("Opt_printer_Click of Form Frm_results", [this] {
                printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
                printing::Handle_Preview();
            });
        });
    }
    m_Opt_printer[0]->setChecked(true);
}

// Can move the choice to "Preview" but does not touch the preview flag, so the caller has to read
// button 0 again afterwards.
void Frm_results::showPrinterChoice()
{
    QRadioButton *printer = m_Opt_printer[1];
    if (globals::g_Printer_Count > 0) {
        const QString name = printing::defaultPrinterName();
        // A printer that reports no name still gets a readable caption.
        printer->setText(name.isEmpty() ? QStringLiteral("Printer") : name);
        printer->setEnabled(true);
    } else {
        printer->setText(QStringLiteral("No printer"));
        printer->setEnabled(false);
        // Disabling a radio button does not uncheck it, so the choice is moved explicitly.
        m_Opt_printer[0]->setChecked(true);
    }
    // Read after the caption is settled, so a device name too long for the button can be read in
    // full as a tooltip.
    printer->setToolTip(printer->text());
}

// Builds three rows of four boxes, for the original, correction and corrected time. Box i means
// the same unit in each row and stands under the same heading.
void Frm_results::buildCorrectionFrame()
{
    QWidget *central = centralWidget();
    const QFont bold = sansSerif(9.6, true);
    auto *frame = new QGroupBox(QStringLiteral("Start correction"), central);
    frame->setObjectName(QStringLiteral("Frm_time_select"));
    frame->setGeometry(twips::rect(40, 7080, 2295, 3135));
    frame->setFont(bold);
    setBackColour(frame, QApplication::palette().color(QPalette::Window).darker(105));

    auto *heading = new QLabel(QStringLiteral("h  m  s  1/10"), frame);
    heading->setObjectName(QStringLiteral("Lbl_time"));
    heading->setGeometry(twips::rect(480, 360, 1695, 255));
    heading->setFont(bold);

    auto subFrame = [&](const QString &name, const QString &caption, QRect place) {
        auto *box = new QGroupBox(caption, frame);
        box->setObjectName(name);
        box->setGeometry(place);
        box->setFont(bold);
        // The sub-frames and boxes have their own filters, because a mouse event goes first to the
        // innermost widget under the pointer; a filter on the outer frame alone would miss events
        // that a child accepts.
        box->installEventFilter(this);
        return box;
    };
    QGroupBox *original = subFrame(QStringLiteral("Frm_orig_time"), QStringLiteral("Original start time"),
                                   twips::rect(120, 680, 2055, 700));
    QGroupBox *correction = subFrame(QStringLiteral("Frm_correction"), QStringLiteral("Correction"),
                                     twips::rect(120, 1400, 2055, 735));
    QGroupBox *corrected = subFrame(QStringLiteral("Frm_Corrected_time"), QStringLiteral("Corr. start time"),
                                    twips::rect(120, 2200, 2055, 700));
    frame->installEventFilter(this);
    // The order matters to code that indexes this array: the outer frame first, then the three
    // rows from top to bottom.
    m_correctionFrames = {frame, original, correction, corrected};

    auto boxes = [&](QGroupBox *parent, const QString &name, int32_t top, std::array<QLabel *, 4> &into) {
        for (int i = 0; i < 4; ++i) {
            QLabel *box = borderedLabel(parent, QStringLiteral("%1_%2").arg(name).arg(i),
                                        twips::rect(240 + 360 * i, top, 345, 345));
            box->setFont(bold);
            box->setAlignment(Qt::AlignCenter);
            box->setToolTip(kBoxTips[size_t(i)]);
            box->setText(QStringLiteral("00"));
            // A plain label leaves its background unpainted; with this on, a background colour set
            // in the palette shows.
            box->setAutoFillBackground(true);
            box->installEventFilter(this);
            into[size_t(i)] = box;
        }
    };
    boxes(original, QStringLiteral("Lbl_hms"), 250, m_hms);
    boxes(correction, QStringLiteral("Lbl_hms_correction"), 240, m_hmsCorrection);
    boxes(corrected, QStringLiteral("Lbl_hms_corrected"), 250, m_hmsCorrected);
    for (QLabel *box : m_hmsCorrection)
        setTextColour(box, kBlue);

    // The sign has its own label in the strip from 60 to 195, left of the hours box, so the boxes
    // need not hold a sign.
    m_Lbl_Minus = new QLabel(QStringLiteral("-"), correction);
    m_Lbl_Minus->setObjectName(QStringLiteral("Lbl_Minus"));
    m_Lbl_Minus->setGeometry(twips::rect(60, 240, 135, 360));
    m_Lbl_Minus->setAlignment(Qt::AlignCenter);
    m_Lbl_Minus->setFont(bold);
    setTextColour(m_Lbl_Minus, kDarkRed);
    // Starts hidden to agree with the "00" in the boxes, as a zero correction has no sign.
    m_Lbl_Minus->hide();

    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(correction);
        button->setObjectName(QStringLiteral("Cmd_time_%1").arg(i));
        button->setGeometry(twips::rect(1680, i == 0 ? 240 : 390, 255, 180));
        QPixmap triangle(7, 4);
        // A new pixmap holds undefined pixels, so it is cleared before drawing.
        triangle.fill(Qt::transparent);
        QPainter painter(&triangle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The corners span x 0 to 6 and y 0 to 3, which fills the 7 x 4 pixmap. The tip is at y 0
        // for up and at y 3 for down.
        const QPolygon up{{0, 3}, {6, 3}, {3, 0}};
        const QPolygon down{{0, 0}, {6, 0}, {3, 3}};
        painter.drawPolygon(i == 0 ? up : down);
        // Painting must end before the pixmap is handed to the icon, because a pixmap should not
        // be copied while a painter is active on it.
        painter.end();
        button->setIcon(QIcon(triangle));
        // No clicked signal is connected: stepping while held needs the press and the release
        // separately, and the filter sees both.
        button->installEventFilter(this);
        m_Cmd_time[size_t(i)] = button;
    }
}

// Everything below hangs under one frame, so the coordinates are relative to the nearest group box
// and moving the frame moves its contents.
void Frm_results::buildExportFrame()
{
    QWidget *central = centralWidget();
    const QFont small = sansSerif(7.8, true);
    auto *frame = new QGroupBox(QStringLiteral("Results export"), central);
    frame->setObjectName(QStringLiteral("Frm_export"));
    frame->setGeometry(twips::rect(2400, 7080, 1935, 5295));
    frame->setFont(small);

    auto *format = new QGroupBox(QStringLiteral("Export format"), frame);
    format->setObjectName(QStringLiteral("Frm_export_format"));
    format->setGeometry(twips::rect(120, 240, 1695, 1095));
    const std::array<QString, 2> formats{QStringLiteral("CSV"), QStringLiteral("XML")};
    // k counts from 1, as do the object names and Opt_exp_format(), while the arrays count from 0:
    // k = 2 is "XML" at index 1.
    for (int k = 1; k <= 2; ++k) {
        auto *option = new QRadioButton(formats[size_t(k - 1)], format);
        option->setObjectName(QStringLiteral("Opt_exp_format_%1").arg(k));
        option->setGeometry(twips::rect(240, k == 1 ? 240 : 600, 1095, 300));
        option->setFont(sansSerif(9.6, true));
        // k is captured by value. The handler runs long after the loop has ended, so a reference
        // would dangle.
        connect(option, &QRadioButton::clicked, this, [this, k] {
            Run_Trapped("Opt_exp_format_Click of Form Frm_results", [this, k] {
                m_exporter.setFormat(k == 1 ? ExportFormat::Csv : ExportFormat::Xml);
                // Clicking the option takes the keyboard focus, and this hands it back to the
                // replay window if one is loaded.
                if (Frm_kanot_2 *replay = replayWindow())
                    replay->Set_Focus();
            });
        });
        m_Opt_exp_format[size_t(k - 1)] = option;
    }
    // Sets the button only: setChecked() emits no clicked, so the exporter's format is not touched
    // here. formLoad() calls Load_Export_format() later.
    m_Opt_exp_format[0]->setChecked(true);

    auto *target = new QGroupBox(QStringLiteral("Export target"), frame);
    target->setObjectName(QStringLiteral("Frm_export_folder"));
    target->setGeometry(twips::rect(120, 1440, 1695, 2415));
    auto *folderCaption = new QLabel(QStringLiteral("Folder"), target);
    folderCaption->setObjectName(QStringLiteral("Label"));
    folderCaption->setGeometry(twips::rect(120, 240, 615, 255));
    m_Pict_export_folder = new PictureBox(target);
    m_Pict_export_folder->setObjectName(QStringLiteral("Pict_export_folder"));
    m_Pict_export_folder->setGeometry(twips::rect(60, 480, 1560, 855));
    // The filter lets this window react to mouse events on the folder picture. The share picture
    // below has no filter.
    m_Pict_export_folder->installEventFilter(this);
    auto *shareCaption = new QLabel(QStringLiteral("Share name"), target);
    shareCaption->setObjectName(QStringLiteral("Label1"));
    shareCaption->setGeometry(twips::rect(120, 1440, 1095, 225));
    m_Pict_remote = new PictureBox(target);
    m_Pict_remote->setObjectName(QStringLiteral("Pict_remote"));
    m_Pict_remote->setGeometry(twips::rect(60, 1680, 1560, 495));

    m_Cmd_export = new QPushButton(QStringLiteral("Export"), frame);
    m_Cmd_export->setObjectName(QStringLiteral("Cmd_export"));
    m_Cmd_export->setGeometry(twips::rect(240, 3960, 1455, 375));
    m_Cmd_export->setFont(sansSerif(9.6, true));
    connect(m_Cmd_export, &QPushButton::clicked, this, &Frm_results::Cmd_export_Click);

    // No member points to this label; it can be reached only by its object name or through its
    // parent frame.
    auto *test = borderedLabel(frame, QStringLiteral("Label_test"), twips::rect(120, 4560, 1455, 375));
    test->setFont(small);
}

void Frm_results::buildMenus()
{
    // Fills in the owner and an empty default shortcut, so an entry without keys gets none. The
    // auto handler accepts both member functions and lambdas.
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler,
                      const QKeySequence &keys = {}) { return addMenuItem(menu, this, name, text, handler, keys); };
    m_menu_form = menuBar()->addMenu(QStringLiteral("Form"));
    m_menu_form->setObjectName(QStringLiteral("menu_form"));
    add(m_menu_form, QStringLiteral("item_clear_all_results"), QStringLiteral("Clear all results"),
        &Frm_results::item_clear_all_results_Click);
    add(m_menu_form, QStringLiteral("item_print_results"), QStringLiteral("Print results"),
        [] { printing::Handle_Print_results(); });
    add(m_menu_form, QStringLiteral("item_print"), QStringLiteral("Print single picture"),
        [] { printing::Handle_Print_Single(); });
    add(m_menu_form, QStringLiteral("item_print_series"), QStringLiteral("Print picture series"),
        [] { printing::Handle_Print_Series(); });
    add(m_menu_form, QStringLiteral("item_exit"), QStringLiteral("Exit"), [this] {
        // The program's exit is run by a hook on the replay window. With no replay window, or with
        // the hook unset, the command does nothing; the tests run in that order so a null pointer
        // is not followed.
        if (Frm_kanot_2 *replay = replayWindow(); replay && replay->hooks().exitProgram)
            replay->hooks().exitProgram();
    }, QKeySequence(Qt::CTRL | Qt::Key_X));

    // Built in any case and kept in a member, so that formLoad() can show or hide the whole menu
    // through its menu action.
    m_menu_debug = menuBar()->addMenu(QStringLiteral("Debug"));
    m_menu_debug->setObjectName(QStringLiteral("menu_debug"));
    add(m_menu_debug, QStringLiteral("item_test_position"), QStringLiteral("Test position"),
        &Frm_results::item_test_position_Click);
    add(m_menu_debug, QStringLiteral("item_load_results"), QStringLiteral("Load results"),
        &Frm_results::item_load_results_Click);
    add(m_menu_debug, QStringLiteral("item_sort_on_lanes"), QStringLiteral("Sort .csv on lane number"),
        &Frm_results::item_sort_on_lanes_Click);
    add(m_menu_debug, QStringLiteral("item_printer_test"), QStringLiteral("Printer test"), [] { printing::Printer_Test(); });
}

// Adds the rows below row 0 by copying each from the one above. Needs buildRowZero() to have run,
// and must run before anything uses a row other than 0.
void Frm_results::Create_Result_Objects()
{
    Run_Trapped("Create_Result_Objects of Form Frm_results", [this] {
        // A filled row 1 means the rows exist, so a second call adds no duplicates.
        if (m_rank[1] != nullptr)
            return;
        QWidget *central = centralWidget();
        auto copy = [&](std::array<QLabel *, results::kResultRows> &column, int i) {
            // Reads the row just above, so i must start at 1 and rise by one; a skipped row would
            // leave a null pointer here.
            const QLabel *above = column[size_t(i - 1)];
            // Section 0 to -2 keeps everything before the last underscore: "Lbl_result_lane_0"
            // becomes "Lbl_result_lane", and row 1 is named "Lbl_result_lane_1".
            QLabel *label = borderedLabel(central, above->objectName().section(QLatin1Char('_'), 0, -2) +
                                                       QStringLiteral("_%1").arg(i),
                                          above->geometry());
            label->setFont(above->font());
            label->setPalette(above->palette());
            label->setAlignment(above->alignment());
            // bottom() is the last pixel row inside the label, so + 1 makes the rows touch without
            // overlap: a label at y 160 with height 25 has bottom 184 and the next starts at 185.
            // Working in pixels avoids rounding gaps between rows.
            label->move(above->x(), above->geometry().bottom() + 1);
            // A child added to a window that is already visible stays hidden until it is shown.
            label->show();
            column[size_t(i)] = label;
        };
        for (int i = 1; i < results::kResultRows; ++i) {
            copy(m_lane, i);
            copy(m_rank, i);
            copy(m_time, i);
            copy(m_delta, i);
            // Tracking and the event filter are not part of what copy() takes over, so without
            // these two lines only row 0 would react to the mouse.
            m_rank[size_t(i)]->setMouseTracking(true);
            m_rank[size_t(i)]->installEventFilter(this);
        }
    });
}

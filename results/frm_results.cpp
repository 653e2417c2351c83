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

namespace {
const QString kFormName = QStringLiteral("Frm_results");
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kDarkRed(192, 0, 0);
const QColor kOrange(255, 128, 0);
const std::array<QString, 4> kBoxTips{QStringLiteral("Hours"), QStringLiteral("Minutes"), QStringLiteral("Seconds"),
                                      QStringLiteral("Seconds/10")};
constexpr int32_t kRowTop = 2400;
constexpr int32_t kRowHeight = 375;

QFont sansSerif(double points, bool bold = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel *borderedLabel(QWidget *parent, const QString &name, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

// The "FRAME" pointer: a small film frame in the upper left, hot spot at the top left corner.
QCursor frameCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 1, 14, 11);
    painter.setBrush(Qt::black);
    for (int x = 3; x < 15; x += 3) {
        painter.drawRect(x, 2, 1, 1);
        painter.drawRect(x, 10, 1, 1);
    }
    painter.end();
    return QCursor(picture, 0, 0);
}

ExporterIdentity thisComputer()
{
    ExporterIdentity who;
    who.computerName = globals::g_Computer_Name;
    who.programId = globals::g_Program_ID;
    who.version = globals::g_Version;
    who.buildStamp = globals::BUILD_STAMP;
    who.now = time_text::now();
    return who;
}
} // namespace

Frm_results::Frm_results() : m_exporter(globals::g_INI_Path)
{
    setObjectName(kFormName);
    // No close, minimise or maximise: the window closes only when the program ends.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(sansSerif(9.6));
    buildControls();
    buildMenus();
    judging::setResultsDisplay(this);
}

Frm_results::~Frm_results()
{
    if (judging::resultsDisplay() == this)
        judging::setResultsDisplay(nullptr);
}

// ---------------------------------------------------------------- building

void Frm_results::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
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

    buildRowZero();
    buildPrinterFrame();
    buildCorrectionFrame();
    buildExportFrame();

    auto *created = new QGroupBox(QStringLiteral("Video file created at:"), central);
    created->setObjectName(QStringLiteral("Frm_create_time"));
    created->setGeometry(twips::rect(3720, 5520, 4695, 855));
    created->hide();
    m_Lbl_capture_time = borderedLabel(created, QStringLiteral("Lbl_capture_time"), QRect(8, 20, 280, 30));
    setTextColour(m_Lbl_capture_time, kBlue);

    m_Pict_temp = new PictureBox(central);
    m_Pict_temp->setObjectName(QStringLiteral("Pict_temp"));
    m_Pict_temp->setBackColor(QColor(224, 224, 224));
    m_Pict_temp->hide();

    m_Picture_preview = new PictureBox(central);
    m_Picture_preview->setObjectName(QStringLiteral("Picture_preview"));
    m_Picture_preview->setBackColor(QApplication::palette().color(QPalette::Button));
    m_Picture_preview->setForeColor(QApplication::palette().color(QPalette::ButtonText));
    m_Picture_preview->hide();

    m_Frm_export_mess = new QGroupBox(central);
    m_Frm_export_mess->setObjectName(QStringLiteral("Frm_export_mess"));
    m_Frm_export_mess->hide();
    m_Text_export_mess = new QTextEdit(m_Frm_export_mess);
    m_Text_export_mess->setObjectName(QStringLiteral("Text_export_mess"));
    m_Text_export_mess->setReadOnly(true);
    m_Text_export_mess->setEnabled(false);
    m_Text_export_mess->setFont(sansSerif(9.6, true));
    m_Text_export_mess->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 0); color: black;"));
    m_Cmd_result_export_OK = new QPushButton(QStringLiteral("OK"), m_Frm_export_mess);
    m_Cmd_result_export_OK->setObjectName(QStringLiteral("Cmd_result_export_OK"));
    m_Cmd_result_export_OK->setFont(sansSerif(9.6, true));
    connect(m_Cmd_result_export_OK, &QPushButton::clicked, m_Frm_export_mess, &QWidget::hide);

    resize(twips::toPixels(4435), twips::toPixels(12648));
}

void Frm_results::buildRowZero()
{
    QWidget *central = centralWidget();
    const QFont rowFont = sansSerif(9.6, true);
    auto make = [&](const QString &name, int32_t left, int32_t width, const QColor &colour) {
        QLabel *label = borderedLabel(central, name + QStringLiteral("_0"), twips::rect(left, kRowTop, width, kRowHeight));
        label->setFont(rowFont);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setTextColour(label, colour);
        return label;
    };
    m_lane[0] = make(QStringLiteral("Lbl_result_lane"), 480, 495, kBlue);
    m_rank[0] = make(QStringLiteral("Lbl_result_rank"), 40, 375, Qt::black);
    m_time[0] = make(QStringLiteral("Lbl_result_time"), 1080, 1335, kBlue);
    m_delta[0] = make(QStringLiteral("Lbl_result_delta_time"), 2520, 1170, kDarkRed);
    m_rank[0]->setMouseTracking(true);
    m_rank[0]->installEventFilter(this);
}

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
        connect(option, &QRadioButton::clicked, this, [this] {
            Run_Trapped("Opt_printer_Click of Form Frm_results", [this] {
                printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
                printing::Handle_Preview();
            });
        });
    }
    m_Opt_printer[0]->setChecked(true);
}

void Frm_results::showPrinterChoice()
{
    QRadioButton *printer = m_Opt_printer[1];
    if (globals::g_Printer_Count > 0) {
        const QString name = printing::defaultPrinterName();
        printer->setText(name.isEmpty() ? QStringLiteral("Printer") : name);
        printer->setEnabled(true);
    } else {
        printer->setText(QStringLiteral("No printer"));
        printer->setEnabled(false);
        m_Opt_printer[0]->setChecked(true);
    }
    printer->setToolTip(printer->text());
}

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
    m_correctionFrames = {frame, original, correction, corrected};

    auto boxes = [&](QGroupBox *parent, const QString &name, int32_t top, std::array<QLabel *, 4> &into) {
        for (int i = 0; i < 4; ++i) {
            QLabel *box = borderedLabel(parent, QStringLiteral("%1_%2").arg(name).arg(i),
                                        twips::rect(240 + 360 * i, top, 345, 345));
            box->setFont(bold);
            box->setAlignment(Qt::AlignCenter);
            box->setToolTip(kBoxTips[size_t(i)]);
            box->setText(QStringLiteral("00"));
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

    m_Lbl_Minus = new QLabel(QStringLiteral("-"), correction);
    m_Lbl_Minus->setObjectName(QStringLiteral("Lbl_Minus"));
    m_Lbl_Minus->setGeometry(twips::rect(60, 240, 135, 360));
    m_Lbl_Minus->setAlignment(Qt::AlignCenter);
    m_Lbl_Minus->setFont(bold);
    setTextColour(m_Lbl_Minus, kDarkRed);
    m_Lbl_Minus->hide();

    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(correction);
        button->setObjectName(QStringLiteral("Cmd_time_%1").arg(i));
        button->setGeometry(twips::rect(1680, i == 0 ? 240 : 390, 255, 180));
        QPixmap triangle(7, 4);
        triangle.fill(Qt::transparent);
        QPainter painter(&triangle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QPolygon up{{0, 3}, {6, 3}, {3, 0}};
        const QPolygon down{{0, 0}, {6, 0}, {3, 3}};
        painter.drawPolygon(i == 0 ? up : down);
        painter.end();
        button->setIcon(QIcon(triangle));
        button->installEventFilter(this);
        m_Cmd_time[size_t(i)] = button;
    }
}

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
    for (int k = 1; k <= 2; ++k) {
        auto *option = new QRadioButton(formats[size_t(k - 1)], format);
        option->setObjectName(QStringLiteral("Opt_exp_format_%1").arg(k));
        option->setGeometry(twips::rect(240, k == 1 ? 240 : 600, 1095, 300));
        option->setFont(sansSerif(9.6, true));
        connect(option, &QRadioButton::clicked, this, [this, k] {
            Run_Trapped("Opt_exp_format_Click of Form Frm_results", [this, k] {
                m_exporter.setFormat(k == 1 ? ExportFormat::Csv : ExportFormat::Xml);
                if (Frm_kanot_2 *replay = replayWindow())
                    replay->Set_Focus();
            });
        });
        m_Opt_exp_format[size_t(k - 1)] = option;
    }
    m_Opt_exp_format[0]->setChecked(true);

    auto *target = new QGroupBox(QStringLiteral("Export target"), frame);
    target->setObjectName(QStringLiteral("Frm_export_folder"));
    target->setGeometry(twips::rect(120, 1440, 1695, 2415));
    auto *folderCaption = new QLabel(QStringLiteral("Folder"), target);
    folderCaption->setGeometry(twips::rect(120, 240, 615, 255));
    m_Pict_export_folder = new PictureBox(target);
    m_Pict_export_folder->setObjectName(QStringLiteral("Pict_export_folder"));
    m_Pict_export_folder->setGeometry(twips::rect(60, 480, 1560, 855));
    m_Pict_export_folder->installEventFilter(this);
    auto *shareCaption = new QLabel(QStringLiteral("Share name"), target);
    shareCaption->setGeometry(twips::rect(120, 1440, 1095, 225));
    m_Pict_remote = new PictureBox(target);
    m_Pict_remote->setObjectName(QStringLiteral("Pict_remote"));
    m_Pict_remote->setGeometry(twips::rect(60, 1680, 1560, 495));

    m_Cmd_export = new QPushButton(QStringLiteral("Export"), frame);
    m_Cmd_export->setObjectName(QStringLiteral("Cmd_export"));
    m_Cmd_export->setGeometry(twips::rect(240, 3960, 1455, 375));
    m_Cmd_export->setFont(sansSerif(9.6, true));
    connect(m_Cmd_export, &QPushButton::clicked, this, &Frm_results::Cmd_export_Click);

    auto *test = borderedLabel(frame, QStringLiteral("Label_test"), twips::rect(120, 4560, 1455, 375));
    test->setFont(small);
}

void Frm_results::buildMenus()
{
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
        if (Frm_kanot_2 *replay = replayWindow(); replay && replay->hooks().exitProgram)
            replay->hooks().exitProgram();
    }, QKeySequence(Qt::CTRL | Qt::Key_X));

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

// ---------------------------------------------------------------- lifecycle

void Frm_results::setResultHeatLetter(const QString &letter)
{
    m_Result_Heat_Letter = letter;
    setProperty("m_Result_Heat_Letter", letter);
}

void Frm_results::formLoad()
{
    Trace_Items("*Frm_results, Form_Load, begin");
    if (globals::g_Exiting) {
        Trace_Items("*Frm_results, Form_Load, ending = true");
        return;
    }
    Run_Trapped("Form_Load of Form Frm_results", [this] {
        if (printing::printHooks().checkPrinter)
            printing::printHooks().checkPrinter();
        setWindowTitle(QStringLiteral("Strivela Results"));
        const Frm_kanot_2 *replay = replayWindow();
        move(replay ? replay->frameGeometry().right() + 1 : 0, 0);
        resize(twips::toPixels(4435), height());
        Create_Result_Objects();
        Clear_Results();
        judging::judge().Fill_Results();
        printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
        printing::Handle_Preview();
        m_menu_debug->menuAction()->setVisible(!globals::g_Compiled || Ctrl_Down());
        Load_Export_format();
        Load_Export_Folder();
        showPrinterChoice();
        // With no printer the choice falls back on "Preview": the flag follows it.
        printing::printState().previewFlag = m_Opt_printer[0]->isChecked();
        printing::Handle_Preview();
        m_Picture_preview->resize(twips::toPixels(globals::g_Page_Width), twips::toPixels(globals::g_Page_Height));
        const int frameWidth = width() - twips::toPixels(200);
        m_Frm_export_mess->setGeometry(twips::toPixels(50), twips::toPixels(3480), frameWidth, twips::toPixels(3015));
        m_Text_export_mess->setGeometry(twips::toPixels(120), twips::toPixels(240), frameWidth - twips::toPixels(200),
                                        twips::toPixels(1935));
        const int okWidth = twips::toPixels(1695);
        m_Cmd_result_export_OK->setGeometry((frameWidth - okWidth) / 2, twips::toPixels(2400), okWidth,
                                            twips::toPixels(375));
        Set_Captions();
    });
    Trace_Items("*Frm_results, Form_Load, end");
}

bool Frm_results::formQueryUnload()
{
    Run_Trapped("Form_QueryUnload of Form Frm_results", [this] {
        Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
        Trace_Items("*Frm_results,Form_QueryUnload, end ");
    });
    return true;
}

Frm_kanot_2 *Frm_results::replayWindow() const { return WindowRegistry::instance().ifLoaded<Frm_kanot_2>(); }

bool Frm_results::recordingOpen() const { return obj_KX3_Player().File_open(); }

void Frm_results::Set_Captions()
{
    cls_VideoFile_handler &player = obj_KX3_Player();
    const QString name = player.File_open() ? player.Event_name() : globals::g_Event_Name;
    m_lbl_event_name->setText(name);
    m_lbl_event_name->setToolTip(name);
}

// ---------------------------------------------------------------- rows

void Frm_results::Create_Result_Objects()
{
    Run_Trapped("Create_Result_Objects of Form Frm_results", [this] {
        if (m_rank[1] != nullptr)
            return;
        QWidget *central = centralWidget();
        auto copy = [&](std::array<QLabel *, results::kResultRows> &column, int i) {
            const QLabel *above = column[size_t(i - 1)];
            QLabel *label = borderedLabel(central, above->objectName().section(QLatin1Char('_'), 0, -2) +
                                                       QStringLiteral("_%1").arg(i),
                                          above->geometry());
            label->setFont(above->font());
            label->setPalette(above->palette());
            label->setAlignment(above->alignment());
            label->move(above->x(), above->geometry().bottom() + 1);
            label->show();
            column[size_t(i)] = label;
        };
        for (int i = 1; i < results::kResultRows; ++i) {
            copy(m_lane, i);
            copy(m_rank, i);
            copy(m_time, i);
            copy(m_delta, i);
            m_rank[size_t(i)]->setMouseTracking(true);
            m_rank[size_t(i)]->installEventFilter(this);
        }
    });
}

void Frm_results::showRow(int i)
{
    const ShownResultRow &row = m_rows[size_t(i)];
    if (QLabel *label = m_rank[size_t(i)]) {
        label->setText(row.place);
        m_lane[size_t(i)]->setText(row.lane);
        m_time[size_t(i)]->setText(row.time);
        m_delta[size_t(i)]->setText(row.delta);
    }
}

void Frm_results::Clear_Results()
{
    Run_Trapped("Clear_Results of Form Frm_results", [this] {
        results::clearRows(m_rows);
        for (int i = 0; i < results::kResultRows; ++i)
            showRow(i);
        m_Lbl_capture_time->clear();
    });
}

void Frm_results::clearRowsAndHeatLabel()
{
    Clear_Results();
    m_heatId.clear();
    m_Lbl_heat->clear();
    m_Lbl_heat->setToolTip({});
}

void Frm_results::showResults(const judging::ResultRows &rows)
{
    results::writeRows(m_rows, rows);
    for (int i = 0; i < results::kResultRows; ++i)
        showRow(i);
    cls_VideoFile_handler &player = obj_KX3_Player();
    if (player.File_open())
        m_Lbl_capture_time->setText(player.Last_Capture_time());
    fitHeatLabel(rows.heatId);
}

void Frm_results::fitHeatLabel(const QString &heatId)
{
    m_Pict_temp->resize(m_Lbl_heat->width(), m_Pict_temp->height() > 0 ? m_Pict_temp->height() : m_Lbl_heat->height());
    QFont font = m_Lbl_heat->font();
    font.setPointSize(Max_Font(*m_Pict_temp, heatId));
    m_Lbl_heat->setFont(font);
    m_heatId = heatId;
    m_Lbl_heat->setText(heatId);
    m_Lbl_heat->setToolTip(heatId);
}

void Frm_results::GoTo_Field(int16_t row)
{
    Frm_kanot_2 *replay = replayWindow();
    if (replay == nullptr)
        return;
    replay->setSliderValue(judging::Go_to_Goal_field(row + 1));
}

namespace {
// A place with a real time: its finish picture can be shown.
bool placeHasRealTime(int row)
{
    const judging::LaneResult *record = judging::lane_active_heat_array.find(row + 1);
    return record != nullptr && record->time < judging::kDisqualified;
}
} // namespace

void Frm_results::Lbl_result_rank_MouseDown(int row)
{
    Run_Trapped("Lbl_result_rank_MouseDown of Form Frm_results", [this, row] {
        if (!recordingOpen() || !placeHasRealTime(row))
            return;
        GoTo_Field(int16_t(row));
        if (Frm_kanot_2 *replay = replayWindow()) {
            replay->Set_Focus();
            replay->Print_Place_string(QString::number(row + 1));
            replay->Set_Focus();
        }
    });
}

// ---------------------------------------------------------------- heat start correction

void Frm_results::setBoxes(const std::array<QLabel *, 4> &boxes, const std::array<QString, 4> &texts)
{
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(texts[i]);
}

void Frm_results::Display_Compensate_Mill()
{
    const results::CorrectionDisplay display = results::correctionDisplay(judging::g_Heat_Correction_Mill);
    m_Lbl_Minus->setVisible(display.negative);
    for (QLabel *box : m_hmsCorrection)
        setTextColour(box, display.negative ? kRed : kBlue);
    setBoxes(m_hmsCorrection, display.boxes);
    Display_Corrected_Start_Time();
}

void Frm_results::Display_Original_Start_Time() { setBoxes(m_hms, results::clockBoxTexts(m_origStartLocalTime)); }

void Frm_results::Display_Corrected_Start_Time()
{
    m_correctedStartLocalTime = results::correctedStartTime(m_origStartLocalTime, judging::g_Heat_Correction_Mill);
    setBoxes(m_hmsCorrected, results::clockBoxTexts(m_correctedStartLocalTime));
}

void Frm_results::Deselect_Correction_Items()
{
    for (QLabel *box : m_hmsCorrection)
        setBackColour(box, QApplication::palette().color(QPalette::Button));
    m_correctionStep = 0;
}

void Frm_results::Update_File_With_Time_Correction()
{
    obj_KX3_Player().setHeat_Start_Correction(1, judging::g_Heat_Correction_Mill);
    judging::judge().results().setStartCorrection(judging::g_Heat_Correction_Mill);
}

void Frm_results::Clear_Heat_Data()
{
    m_heatId.clear();
    m_Lbl_heat->clear();
    m_Lbl_heat->setToolTip({});
    judging::g_Heat_Correction_Mill = 0;
    Display_Compensate_Mill();
    m_origStartLocalTime = 0;
    m_correctedStartLocalTime = 0;
    Display_Original_Start_Time();
    Display_Corrected_Start_Time();
}

bool Frm_results::refuseReadOnly()
{
    if (!obj_KX3_Player().Read_only())
        return false;
    platform::dialogs().messageBox(kReadOnlyMessage, platform::vbOKOnly | platform::vbExclamation,
                                   globals::g_App_Title);
    return true;
}

void Frm_results::Lbl_hms_correction_Click(int box)
{
    Run_Trapped("Lbl_hms_correction_Click of Form Frm_results", [this, box] {
        if (!recordingOpen())
            return;
        Deselect_Correction_Items();
        setBackColour(m_hmsCorrection[size_t(box)], kOrange);
        m_correctionStep = results::correctionStepOfBox(box);
    });
}

void Frm_results::resetCorrection()
{
    Run_Trapped("Lbl_hms_correction_MouseDown of Form Frm_results", [this] {
        if (!recordingOpen() || refuseReadOnly())
            return;
        Deselect_Correction_Items();
        judging::g_Heat_Correction_Mill = 0;
        Display_Compensate_Mill();
        Update_File_With_Time_Correction();
        judging::judge().Fill_Results();
    });
}

void Frm_results::Cmd_time_MouseDown(int index)
{
    // A second press while one is held (another button) would nest a second stepping loop.
    if (m_buttonHeld)
        return;
    Run_Trapped("Cmd_time_MouseDown of Form Frm_results", [this, index] {
        if (!recordingOpen() || refuseReadOnly())
            return;
        m_buttonHeld = true;
        m_repeatDelay = results::kFirstRepeatDelay;
        // The recording may be closed while the button is held: its release is then never
        // taken, and the stepping must not go on against no recording.
        while (m_buttonHeld && recordingOpen()) {
            judging::g_Heat_Correction_Mill =
                results::steppedCorrection(judging::g_Heat_Correction_Mill, m_correctionStep, index == 0);
            Do_Sleep(m_repeatDelay, false);
            QCoreApplication::processEvents(); // the release arrives here
            m_repeatDelay = results::nextRepeatDelay(m_repeatDelay);
            Display_Compensate_Mill();
        }
        m_buttonHeld = false;
    });
}

void Frm_results::Cmd_time_MouseUp()
{
    Run_Trapped("Cmd_time_MouseUp of Form Frm_results", [this] {
        if (!recordingOpen() || !m_buttonHeld)
            return;
        m_buttonHeld = false;
        Update_File_With_Time_Correction();
        judging::judge().Fill_Results();
    });
}

// ---------------------------------------------------------------- export

void Frm_results::Show_Export_Mess()
{
    m_Text_export_mess->setPlainText(ResultExporter::exportMessage(m_exporter.exportPath()));
    m_Frm_export_mess->show();
    m_Frm_export_mess->raise();
    m_Cmd_result_export_OK->setFocus();
}

void Frm_results::Load_Export_format()
{
    if (!m_exporter.loadFormat() && globals::g_Compiled)
        KXV_Error_Handler(QStringLiteral("Invalid property value"), 380, 0,
                          QStringLiteral("Load_Export_format of Form Frm_results"));
    m_Opt_exp_format[m_exporter.format() == ExportFormat::Csv ? 0 : 1]->setChecked(true);
}

void Frm_results::Load_Export_Folder()
{
    Run_Trapped("Load_Export_Folder of Form Frm_results", [this] {
        m_exporter.loadFolder();
        Wrap_Text(*m_Pict_export_folder, m_exporter.exportFolder());
        m_Pict_export_folder->setToolTip(m_exporter.exportFolder());
        Update_capture_folder_Remote();
    });
}

void Frm_results::Pict_export_folder_Click()
{
    Run_Trapped("Pict_export_folder_Click of Form Frm_results", [this] {
        if (m_exporter.chooseFolder())
            Load_Export_Folder();
        Update_capture_folder_Remote();
    });
}

bool Frm_results::Check_Export_Folder() { return m_exporter.checkExportFolder(); }

void Frm_results::Update_capture_folder_Remote()
{
    const QString text = driveKindOfFolder(m_exporter.exportFolder());
    if (!text.isEmpty())
        Wrap_Text(*m_Pict_remote, text);
}

HeatExportData Frm_results::exportData() const
{
    const Frm_kanot_2 *replay = replayWindow();
    return results::heatExportData(m_rows, m_heatId, obj_KX3_Player(), replay ? replay->startTimeText() : QString());
}

void Frm_results::exportFinished(bool written)
{
    if (written)
        Show_Export_Mess();
}

void Frm_results::Export_CSV_file()
{
    Run_Trapped("Export_CSV_file of Frm_results", [this] { exportFinished(m_exporter.exportCsv(exportData(), thisComputer())); });
}

void Frm_results::Export_New_XML_File()
{
    Run_Trapped("Export_New_XML_File of Form Frm_results",
            [this] { exportFinished(m_exporter.exportXml(exportData(), thisComputer())); });
}

void Frm_results::Cmd_export_Click()
{
    Run_Trapped("Cmd_export_Click of Form Frm_results", [this] {
        if (Alt_Down())
            m_exporter.askAlternativeName(m_heatId);
        exportFinished(m_exporter.exportResults(exportData(), thisComputer()));
    });
}

// ---------------------------------------------------------------- menus and docking

void Frm_results::item_clear_all_results_Click()
{
    Run_Trapped("item_clear_all_results_Click of Form Frm_results", [this] {
        cls_VideoFile_handler &player = obj_KX3_Player();
        if (!player.File_open()) {
            QApplication::beep();
            return;
        }
        if (player.Read_only()) {
            platform::dialogs().messageBox(kReadOnlyMessage, platform::vbOKOnly, globals::g_App_Title);
            return;
        }
        const int answer = platform::dialogs().messageBox(
            QStringLiteral("This will clear all stored results for this heat, are you sure?"),
            platform::vbOKCancel | platform::vbDefaultButton2, QStringLiteral("Clear results"));
        if (answer == 1)
            judging::judge().Clear_All_Results();
        if (Frm_kanot_2 *replay = replayWindow())
            replay->Draw_Graphics(true, false);
    });
}

void Frm_results::item_load_results_Click() { judging::judge().Complete_Result_Array(); }

void Frm_results::item_sort_on_lanes_Click()
{
    judging::Lane_Active_Heat_Array_Sort_on_lanes();
    Display_Compensate_Mill();
    Clear_Results();
    judging::judge().Fill_Results();
}

void Frm_results::item_test_position_Click()
{
    if (const Frm_kanot_2 *replay = replayWindow())
        move(replay->frameGeometry().right() + 1, y());
}

void Frm_results::Dock_Results(const QWidget &replay, bool docked)
{
    if (globals::g_Marathon_Mode)
        return;
    if (!replay.isVisible()) {
        hide();
        return;
    }
    if (replay.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
        return;
    show();
    if (docked)
        move(replay.frameGeometry().right() + 1, replay.frameGeometry().top());
}

// ---------------------------------------------------------------- mouse

bool Frm_results::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    const auto *mouse = static_cast<QMouseEvent *>(event);

    for (int i = 0; i < results::kResultRows; ++i) {
        if (watched != m_rank[size_t(i)])
            continue;
        if (press)
            Lbl_result_rank_MouseDown(i);
        else if (type == QEvent::MouseMove)
            Run_Trapped("Lbl_result_rank_MouseMove of Form Frm_results", [this, i] {
                if (recordingOpen() && placeHasRealTime(i))
                    m_rank[size_t(i)]->setCursor(frameCursor());
                else
                    m_rank[size_t(i)]->unsetCursor();
            });
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != m_Cmd_time[size_t(i)])
            continue;
        // The stepping runs inside the press: the button itself must not see it.
        if (press)
            Cmd_time_MouseDown(i);
        else if (release)
            Cmd_time_MouseUp();
        return press || release || type == QEvent::MouseButtonDblClick;
    }
    for (int k = 0; k < 4; ++k) {
        if (watched == m_hmsCorrection[size_t(k)]) {
            if (press && mouse->button() == Qt::RightButton)
                resetCorrection();
            else if (press && mouse->button() == Qt::LeftButton)
                Lbl_hms_correction_Click(k);
            // Taken here: a label passes an unused press on to its frame, which would deselect.
            return press || release;
        }
        if (watched == m_hms[size_t(k)] || watched == m_hmsCorrected[size_t(k)]) {
            if (press && mouse->button() == Qt::LeftButton)
                Deselect_Correction_Items();
            return press || release;
        }
    }
    if (watched == m_correctionFrames[2] && press)
        Deselect_Correction_Items();
    else if (release && (watched == m_correctionFrames[0] || watched == m_correctionFrames[1] ||
                         watched == m_correctionFrames[3]))
        Deselect_Correction_Items();
    else if (watched == m_Pict_export_folder && release && mouse->button() == Qt::LeftButton)
        Pict_export_folder_Click();
    else if (watched == centralWidget() && type == QEvent::MouseMove)
        QApplication::restoreOverrideCursor();
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- joining the replay window

void connectResultsWindow(Frm_kanot_2 &replay)
{
    printing::PrintHooks &print = printing::printHooks();
    print.pagePicture = []() -> PictureBox * {
        Frm_results *results = WindowRegistry::instance().ifLoaded<Frm_results>();
        return results ? &results->Picture_preview() : nullptr;
    };
    print.shownRows = [] { return form<Frm_results>().shownRows(); };
    ReplayHooks &hooks = replay.hooks();
    hooks.clearResults = [] { form<Frm_results>().Clear_Results(); };
    hooks.clearHeatData = [] {
        Frm_results &results = form<Frm_results>();
        results.Clear_Heat_Data();
        results.Set_Captions();
    };
    hooks.setOrigStartLocalTime = [](int32_t startLocalMs) {
        Frm_results &results = form<Frm_results>();
        results.setOrigStartLocalTime(startLocalMs);
        results.Display_Original_Start_Time();
        results.Display_Corrected_Start_Time();
        results.Set_Captions();
    };
    hooks.goToField = [](int row) { form<Frm_results>().GoTo_Field(int16_t(row)); };
    hooks.setCaptions = [] { form<Frm_results>().Set_Captions(); };
    hooks.hideResults = [] {
        if (Frm_results *results = WindowRegistry::instance().ifLoaded<Frm_results>())
            results->hide();
    };
    QPointer<Frm_kanot_2> window(&replay);
    hooks.dockResults = [window] {
        if (!window)
            return;
        const QAction *dock = window->findChild<QAction *>(QStringLiteral("item_dock_results"));
        form<Frm_results>().Dock_Results(*window, dock != nullptr && dock->isChecked());
    };
}

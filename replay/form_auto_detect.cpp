/*
 * Builds the panel's controls in the constructor and links them to the trigger levels, the lamp
 * and the colour wheel. The texts in m_levelTexts are the shared state: the arrow buttons write
 * them, and levels() turns them into numbers anew for each pixel test and each drawing of the
 * limits. formLoad has to run before counts are shown, because it creates counter rows 1 to 9; it
 * also reads the levels and then draws the wheel from them. formUnload writes the window position
 * and the levels back. Work outside the window is started through the commands hooks, which may be
 * empty.
 */
#include "replay/form_auto_detect.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/menu_helpers.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "platform/key_state.h"
#include "replay/hsl_wheel.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Serves both as the object name and as the key under which formUnload stores the position and
// formLoad finds it. A changed value would lose the stored position.
const QString kFormName = QStringLiteral("Form_Auto_detect");
const QString kLevelsKey = QStringLiteral("trigger_levels");

// A filled circle (the trigger lamp) or a ring (the marker on the wheel).
class ShapeCircle : public QWidget {
public:
    ShapeCircle(QWidget *parent, bool filled, QColor colour, int borderWidth)
        : QWidget(parent), m_filled(filled), m_colour(colour), m_borderWidth(borderWidth)
    {
        // Mouse events pass through to the widget below. The ring lies on the wheel picture, and
        // without this a press on the ring would not reach the picture, where eventFilter waits
        // for it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColour(const QColor &colour)
    {
        m_colour = colour;
        // Only schedules a repaint; the new colour appears when the event loop next handles paint
        // events.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so half its width falls outside the ellipse and has
        // to be kept inside the widget. A border of 3 gives 3 / 2 + 1 = 2 pixels, a border of 1
        // gives 1.
        const int inset = m_borderWidth / 2 + 1;
        const QRect r = rect().adjusted(inset, inset, -inset, -inset);
        if (m_filled) {
            p.setPen(Qt::black);
            p.setBrush(m_colour);
        } else {
            p.setPen(QPen(m_colour, m_borderWidth));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(r);
    }

private:
    bool m_filled;
    QColor m_colour;
    int m_borderWidth;
};

// An empty family or a size of 0 leaves that part at the application's default font, so boldFont()
// is the default font in bold. The size test also matters because Qt accepts only point sizes
// above 0.
QFont boldFont(const QString &family = {}, double points = 0)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    if (points > 0)
        f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

} // namespace

// Keeps plain pointers to the level text and its label and owns neither. Both must stay at the
// same address for as long as the arrows can be clicked; here they are a member of the window and
// a label in the same frame.
LabelUpDown::LabelUpDown(QString *level, QLabel *buddy, int maximum, QWidget *parent)
    : QWidget(parent), m_level(level), m_buddy(buddy), m_maximum(maximum)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto arrow = [this, layout](Qt::ArrowType type, int steps) {
        auto *b = new QToolButton(this);
        b->setArrowType(type);
        // A held arrow keeps sending clicked, so the level goes on stepping until the button is
        // released.
        b->setAutoRepeat(true);
        b->setFixedHeight(9);
        layout->addWidget(b);
        // The step is captured by value because the parameter of this helper is gone by the time a
        // click arrives.
        connect(b, &QToolButton::clicked, this, [this, steps] { stepBy(steps); });
    };
    arrow(Qt::UpArrow, 1);
    arrow(Qt::DownArrow, -1);
}

// Steps from the number in the text and writes the result to the text and the label together, so
// the two stay equal. A text that is no number counts as 0: up gives 1, down gives 0. With a
// maximum of 360, a loaded 400 becomes 360 on either arrow, since 401 and 399 are both clamped.
void LabelUpDown::stepBy(int steps)
{
    const std::optional<int32_t> now = levelOfText(*m_level);
    const int value = std::clamp(now.value_or(0) + steps, 0, m_maximum);
    *m_level = QString::number(value);
    m_buddy->setText(*m_level);
}

Form_Auto_detect::Form_Auto_detect()
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Boat AutoDetect"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls come before the menus and before formLoad, since the later steps use the
    // frames, labels and pictures made here.
    buildControls();
    buildMenus();
    // A first size only; formLoad sets the size again through item_show_debug_info_Click.
    resize(twips::size(7812, 8004));
}

void Form_Auto_detect::buildControls()
{
    auto *centre = new QWidget(this);
    setCentralWidget(centre);
    // Child widgets without a font of their own inherit the font of their frame, so setting it on
    // a frame also changes the captions, boxes and buttons inside.
    const QFont frameFont = boldFont(QStringLiteral("Microsoft Sans Serif"), 10.8);
    auto frame = [](QWidget *parent, const char *name, const QString &title, QRect place, const QFont &font) {
        auto *g = new QGroupBox(title, parent);
        g->setObjectName(QString::fromLatin1(name));
        g->setFont(font);
        g->setGeometry(place);
        return g;
    };
    auto check = [](QWidget *parent, const char *name, const QString &text, QRect place) {
        auto *c = new QCheckBox(text, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(place);
        return c;
    };
    auto button = [](QWidget *parent, const char *name, const QString &text, QRect place) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        return b;
    };
    // With a border the label is a right-aligned value box; without one it is a plain caption. The
    // name is a QString here because several callers build it with an index.
    auto label = [](QWidget *parent, const QString &name, const QString &text, QRect place, bool border) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setGeometry(place);
        if (border) {
            l->setFrameStyle(QFrame::Box | QFrame::Plain);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return l;
    };
    const QFont bold = boldFont();

    // The left column is wide enough for its captions; the right one starts after it.
    constexpr int kLeftWidth = 4632;
    // 120 + 4632 + 228 = 4980 twips: the left margin, the left frames and the gap. A wider left
    // column moves the goal frame, the wheel and the pixel frame along with it.
    constexpr int kRightColumn = 120 + kLeftWidth + 228;
    m_Frame_Basic_Auto = frame(centre, "Frame_Basic_Auto", QStringLiteral("Auto detect control"),
                               twips::rect(120, 0, kLeftWidth, 1932), frameFont);
    m_Check_set_times_auto = check(m_Frame_Basic_Auto, "Check_set_times_auto", QStringLiteral("Set times on auto hit"),
                                   twips::rect(240, 360, 2412, 375));
    m_Check_halt_on_hit = check(m_Frame_Basic_Auto, "Check_halt_on_hit", QStringLiteral("Halt on Autodetect hit"),
                                twips::rect(240, 840, 2652, 375));
    auto *start = button(m_Frame_Basic_Auto, "Command_start_Auto", QStringLiteral("Start Auto Detect"),
                         twips::rect(120, 1320, 1920, 495));
    auto *resume = button(m_Frame_Basic_Auto, "Command_Continue_Auto", QStringLiteral("Continue Auto Detect"),
                          twips::rect(2160, 1320, 2400, 495));
    // The hook is looked up at the moment of the click, so commands may be filled after
    // construction. Calling an empty std::function throws, hence the test before each hook in this
    // window.
    connect(start, &QPushButton::clicked, this, [this] {
        if (commands.autoDetect)
            commands.autoDetect(false);
    });
    connect(resume, &QPushButton::clicked, this, [this] {
        if (commands.autoDetect)
            commands.autoDetect(true);
    });

    m_Frame_Triggers = frame(centre, "Frame_Triggers", QStringLiteral("Auto Detect Triggers"),
                             twips::rect(120, 2040, kLeftWidth, 1815), bold);
    label(m_Frame_Triggers, QStringLiteral("Label5"), QStringLiteral("Min          Max        Use"),
          twips::rect(600, 240, 2600, 255), false);
    const char *rowNames[] = {"Label_HUE", "Label_SAT", "Label_LUM"};
    const QString rowTexts[] = {QStringLiteral("Hue"), QStringLiteral("Sat."), QStringLiteral("Lum.")};
    const int rowTops[] = {600, 945, 1320};
    for (int k = 0; k < 3; ++k) {
        label(m_Frame_Triggers, QString::fromLatin1(rowNames[k]), rowTexts[k], twips::rect(120, rowTops[k], 480, 255),
              false);
        // The middle box is placed at 960 twips, level with the Sat. value label, while its
        // caption stands at 945.
        auto *use = check(m_Frame_Triggers, "Check_use", QStringLiteral("Use"),
                          twips::rect(2520, rowTops[k] == 945 ? 960 : rowTops[k], 900, 255));
        // Replaces the common name given by the helper, so that the three boxes can be told apart
        // by index.
        use->setObjectName(QStringLiteral("Check_use_%1").arg(k));
        use->setChecked(true);
    }
    // A reference to the member, not a copy: the addresses taken from it below are kept by the
    // up-downs and must outlive this function.
    TriggerLevelTexts &t = m_levelTexts;
    m_Label_hue_min = label(m_Frame_Triggers, QStringLiteral("Label_hue_min"), t.hueMin,
                            twips::rect(600, 600, 480, 255), true);
    m_Label_hue_max = label(m_Frame_Triggers, QStringLiteral("Label_hue_max"), t.hueMax,
                            twips::rect(1560, 600, 480, 255), true);
    m_Label_Sat_min = label(m_Frame_Triggers, QStringLiteral("Label_Sat_min"), t.satMin,
                            twips::rect(600, 960, 480, 255), true);
    m_Label_lum_min = label(m_Frame_Triggers, QStringLiteral("Label_lum_min"), t.lumMin,
                            twips::rect(600, 1320, 465, 255), true);
    m_Label_lum_max = label(m_Frame_Triggers, QStringLiteral("Label_lum_max"), t.lumMax,
                            twips::rect(1560, 1320, 435, 255), true);
    auto upDown = [this](QString *level, QLabel *buddy, const char *name, int maximum, int left, int top) {
        auto *u = new LabelUpDown(level, buddy, maximum, m_Frame_Triggers);
        u->setObjectName(QString::fromLatin1(name));
        u->setGeometry(twips::rect(left, top, 255, 270));
    };
    upDown(&t.hueMin, m_Label_hue_min, "UpDown_hue_min", 150, 1200, 600);
    upDown(&t.hueMax, m_Label_hue_max, "UpDownHue_max", 360, 2040, 600);
    upDown(&t.satMin, m_Label_Sat_min, "UpDown_sat", 100, 1200, 960);
    upDown(&t.lumMin, m_Label_lum_min, "UpDown_lum_min", 100, 1200, 1320);
    upDown(&t.lumMax, m_Label_lum_max, "UpDownLum_max", 150, 2040, 1320);
    // Kept in a QWidget pointer, because ShapeCircle is known only in this source; showTrigger
    // casts it back. The lamp starts in the member's initial red and stays so until the first
    // test.
    m_Shape_Trigger_Circle = new ShapeCircle(m_Frame_Triggers, true, m_triggerColour, 1);
    m_Shape_Trigger_Circle->setObjectName(QStringLiteral("Shape_Trigger_Circle"));
    m_Shape_Trigger_Circle->setGeometry(twips::rect(3600, 720, 492, 492));

    m_Frame_lane_triggers = frame(centre, "Frame_lane_triggers", QStringLiteral("Lane triggers/(debug)"),
                                  twips::rect(120, 3960, kLeftWidth, 3444), frameFont);
    // The row numbers, 9 at the top: each beside its counter row.
    auto *nums = label(m_Frame_lane_triggers, QStringLiteral("Label_lane_nums"), {},
                       twips::rect(240, 360, 264, counterRowTop(0) + 252 - 360), false);
    // The caption's numbers, 9 at the top, each set beside its own counter row.
    const QStringList rowNumbers = QStringLiteral("9 8 7 6 5 4 3 2 1 0").split(QLatin1Char(' '));
    // Row 9 takes entry 0 of the list, "9", and row 0 takes entry 9, "0", so the list reads from
    // top to bottom while rows count from the bottom up.
    for (int row = 0; row <= 9; ++row) {
        auto *number = new QLabel(rowNumbers.at(9 - row), nums);
        number->setObjectName(QStringLiteral("Label_lane_nums_%1").arg(row));
        number->setAlignment(Qt::AlignCenter);
        number->setFont(boldFont(QStringLiteral("MS Sans Serif"), 7.8));
        // Positions are relative to the parent caption, whose top is at 360 twips, so that offset
        // is taken off. Row 9 lies at 426 in the frame and therefore at 66 in the caption.
        number->setGeometry(twips::rect(0, counterRowTop(row) - 360, 264, 252));
    }
    // Row 0 is made here; Load_labels adds rows 1 to 9 to the same arrays. Until then those
    // entries are null.
    m_Label_Left_hits[0] = counterLabel(QStringLiteral("Label_Left_hits_0"), 720, 0);
    m_Label_lane_trigger[0] = counterLabel(QStringLiteral("Label_lane_trigger_0"), 1080, 0);
    m_Label_Right_hits[0] = counterLabel(QStringLiteral("Label_Right_hits_0"), 1440, 0);
    auto *testAuto = button(m_Frame_lane_triggers, "Command_test_auto", QStringLiteral("Test Auto"),
                            twips::rect(1920, 480, 1200, 372));
    connect(testAuto, &QPushButton::clicked, this, [this] {
        if (commands.testAuto)
            commands.testAuto();
    });
    m_Check_all = check(m_Frame_lane_triggers, "Check_all", QStringLiteral("Check all frames"),
                        twips::rect(1920, 1200, 2400, 372));
    connect(m_Check_all, &QCheckBox::clicked, this, [this] {
        if (commands.setFocus)
            commands.setFocus();
    });

    m_Frame1 = frame(centre, "Frame1", QStringLiteral("Goal line"), twips::rect(kRightColumn, 0, 2775, 2052), bold);
    label(m_Frame1, QStringLiteral("Label_goal_heading"), QStringLiteral("Min  Max  Avg"),
          twips::rect(960, 240, 1500, 255), false);
    for (int k = 0; k < 3; ++k) {
        label(m_Frame1, QStringLiteral("Label_goal_row_%1").arg(k), rowTexts[k], twips::rect(120, rowTops[k], 480, 255),
              false);
        // The value boxes are spaced evenly at 600, 960 and 1320 twips, so the middle one sits 15
        // twips below its caption at 945.
        const int top = 600 + 360 * k;
        m_Label_min[size_t(k)] = label(m_Frame1, QStringLiteral("Label_min_%1").arg(k), QStringLiteral("123"),
                                       twips::rect(960, top, 480, 255), true);
        m_Label_max[size_t(k)] = label(m_Frame1, QStringLiteral("Label_max_%1").arg(k), QStringLiteral("123"),
                                       twips::rect(1440, top, 480, 255), true);
        m_Label_avg[size_t(k)] = label(m_Frame1, QStringLiteral("Label_avg_%1").arg(k), QStringLiteral("123"),
                                       twips::rect(1920, top, 480, 255), true);
    }
    auto *calculate = button(m_Frame1, "Command_calculate", QStringLiteral("Calculate"),
                             twips::rect(720, 1680, 1212, 300));
    connect(calculate, &QPushButton::clicked, this, [this] {
        if (commands.calculate)
            commands.calculate();
    });

    m_Check_draw_HSL = check(centre, "Check_draw_HSL", QStringLiteral("Draw HSL on video"),
                             twips::rect(kRightColumn, 2160, 2328, 255));
    connect(m_Check_draw_HSL, &QCheckBox::clicked, this, [this] {
        if (commands.drawHslToggled)
            commands.drawHslToggled();
    });
    m_Picture_HSL = new PictureBox(centre);
    m_Picture_HSL->setObjectName(QStringLiteral("Picture_HSL"));
    // The position is in twips converted to pixels, but the size is in pixels already and must not
    // be converted. Draw_HSL_Circle later resizes the box to the wheel image.
    m_Picture_HSL->setGeometry(QRect(twips::toPixels(kRightColumn), twips::toPixels(2400), hsl_wheel::kWidth,
                                     hsl_wheel::kHeight));
    // The picture's mouse presses are seen in eventFilter through this; without it a click would
    // not redraw the wheel.
    m_Picture_HSL->installEventFilter(this);
    // A child of the wheel picture, so its position is in the picture's own coordinates, the same
    // ones as m_centre.
    m_Shape_color = new ShapeCircle(m_Picture_HSL, false, QColor(255, 0, 255), 3);
    m_Shape_color->setObjectName(QStringLiteral("Shape_color"));
    m_Shape_color->setGeometry(twips::rect(1560, 1440, 252, 240));

    m_Frame_hsl = frame(centre, "Frame_hsl", QStringLiteral("Cursor pixel HSL"), twips::rect(kRightColumn, 5880, 1935, 1695),
                        bold);
    m_Picture_test = new PictureBox(m_Frame_hsl);
    m_Picture_test->setObjectName(QStringLiteral("Picture_test"));
    m_Picture_test->setGeometry(twips::rect(120, 240, 855, 975));
    m_Picture_test->setBackColor(Qt::white);
    m_Picture_test->clear();
    m_Label_XY = label(m_Frame_hsl, QStringLiteral("Label_XY"), QStringLiteral("100,200"),
                       twips::rect(120, 1200, 1452, 372), true);
    m_Label_XY->setFont(boldFont(QStringLiteral("Microsoft Sans Serif"), 13.8));
    for (int k = 0; k < 3; ++k)
        m_Label_hsl[size_t(k)] = label(m_Frame_hsl, QStringLiteral("Label_hsl_%1").arg(k), QStringLiteral("H=123"),
                                       twips::rect(1080, 360 + 270 * k, 735, 255), false);
}

// Needs m_Frame_lane_triggers to exist, as the label becomes its child and is deleted with it.
// Column and row top are in twips within that frame.
QLabel *Form_Auto_detect::counterLabel(const QString &name, int column, int row)
{
    auto *l = new QLabel(m_Frame_lane_triggers);
    l->setObjectName(name);
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(boldFont(QStringLiteral("MS Sans Serif"), 7.8));
    l->setGeometry(twips::rect(column, counterRowTop(row), 348, 252));
    return l;
}

// Row 0 is at 3000 twips, row 1 at 2714 and row 9 at 3000 - 9 * 286 = 426. The row numbers and the
// counters both use this, which keeps them in line.
int Form_Auto_detect::counterRowTop(int row)
{
    // Rows stack upwards from row 0: each is its own height plus 34 twips above the one below.
    return 3000 - row * (252 + 34);
}

void Form_Auto_detect::buildMenus()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text, auto handler) {
        return addMenuItem(menu, this, name, text, handler);
    };
    m_menu_form = menuBar()->addMenu(QStringLiteral("Form"));
    m_menu_form->setObjectName(QStringLiteral("menu_form"));
    // Opening the Form menu with Ctrl held shows the Debug menu if it was hidden and hides it if
    // it was shown. The handler may use m_Menu_DEBUG although it is created further down, because
    // it runs only when the menu opens.
    connect(m_menu_form, &QMenu::aboutToShow, this, [this] {
        if (platform::keyState().ctrl())
            m_Menu_DEBUG->menuAction()->setVisible(!m_Menu_DEBUG->menuAction()->isVisible());
    });
    m_item_show_debug_info = add(m_menu_form, QStringLiteral("item_show_debug_info"), QStringLiteral("Show debug info"),
                                 [this] { item_show_debug_info_Click(); });
    m_item_show_debug_info->setCheckable(true);
    m_Menu_DEBUG = menuBar()->addMenu(QStringLiteral("Debug"));
    m_Menu_DEBUG->setObjectName(QStringLiteral("Menu_DEBUG"));
    // This item and the next move the ring to a fixed angle and radius, without a pixel having
    // been tested.
    add(m_Menu_DEBUG, QStringLiteral("ITEM_HSL90"), QStringLiteral("hsl90"), [this] { Draw_Color_Circle(90, 40); });
    add(m_Menu_DEBUG, QStringLiteral("item_hsl240"), QStringLiteral("hsl240"), [this] { Draw_Color_Circle(240, 70); });
    add(m_Menu_DEBUG, QStringLiteral("item_line"), QStringLiteral("Line"), [this] {
        m_Picture_HSL->drawLine(QPointF(5, 5), QPointF(150, 150), Qt::black);
        m_Picture_HSL->update();
    });
    add(m_Menu_DEBUG, QStringLiteral("item_draw_hsl"), QStringLiteral("Draw HSL"), [] {});
}

// The order matters: the wheel's limits are drawn from the levels, so these are loaded first, and
// the layout step measures the wheel picture, so that is drawn and resized before it. The stored
// position is in twips and is converted to pixels; the width and height read with it are not used.
void Form_Auto_detect::formLoad()
{
    int32_t left = 0, top = 0, width = 0, height = 0;
    Get_Form_Pos(kFormName, left, top, width, height, globals::g_Monitor_Count > 1);
    window_positions::placeWindow(*this, {twips::toPixels(left), twips::toPixels(top)});
    Load_labels();
    Load_Trigger_levels();
    Draw_HSL_Circle();
    item_show_debug_info_Click();
    m_Menu_DEBUG->menuAction()->setVisible(!globals::g_Compiled);
}

// Stores the position in twips, matching formLoad, with 0 for the size. The arrows change the
// levels in memory only; this is the point where the window saves them.
void Form_Auto_detect::formUnload()
{
    Store_Form_Pos(kFormName, twips::fromPixels(x()), twips::fromPixels(y()), 0, 0);
    Store_Trigger_levels();
}

void Form_Auto_detect::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test. The limits are
    // drawn over the present image, so lines from earlier levels remain until Draw_HSL_Circle
    // makes a new wheel.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        draw_HSL_Limits();
}

bool Form_Auto_detect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Picture_HSL && event->type() == QEvent::MouseButtonPress)
        Draw_HSL_picture();
    // The press is passed on rather than swallowed, so the picture still gets it after the redraw.
    return QMainWindow::eventFilter(watched, event);
}

void Form_Auto_detect::Load_labels()
{
    for (int i = 1; i <= 9; ++i) {
        m_Label_Left_hits[size_t(i)] = counterLabel(QStringLiteral("Label_Left_hits_%1").arg(i), 720, i);
        m_Label_lane_trigger[size_t(i)] = counterLabel(QStringLiteral("Label_lane_trigger_%1").arg(i), 1080, i);
        m_Label_Right_hits[size_t(i)] = counterLabel(QStringLiteral("Label_Right_hits_%1").arg(i), 1440, i);
        // Qt does not show a child added to a parent that is already on screen, so each new label
        // is shown explicitly.
        for (QLabel *l : {m_Label_Left_hits[size_t(i)], m_Label_lane_trigger[size_t(i)], m_Label_Right_hits[size_t(i)]})
            l->setVisible(true);
    }
}

// Counter rows 1 to 9 are null until Load_labels has run, so the counters are tested before use.
// The goal-line labels all come from buildControls and need no test.
void Form_Auto_detect::Clear_labels()
{
    for (auto *group : {&m_Label_Left_hits, &m_Label_Right_hits, &m_Label_lane_trigger})
        for (QLabel *l : *group)
            if (l)
                l->clear();
    for (auto *group : {&m_Label_max, &m_Label_min, &m_Label_avg})
        for (QLabel *l : *group)
            l->clear();
}

void Form_Auto_detect::Load_Trigger_levels()
{
    const QString text = Read_INI(QStringLiteral("settings"), kLevelsKey, globals::g_INI_Path, QStringLiteral("N/A"));
    // Assigned into the existing member, so the text pointers held by the up-downs stay valid. The
    // labels do not follow the texts by themselves and are set one by one below.
    m_levelTexts = Parse_Trigger_Levels(text, m_levelTexts);
    const TriggerLevelTexts &t = m_levelTexts;
    m_Label_hue_min->setText(t.hueMin);
    m_Label_hue_max->setText(t.hueMax);
    m_Label_lum_min->setText(t.lumMin);
    m_Label_lum_max->setText(t.lumMax);
    m_Label_Sat_min->setText(t.satMin);
}

void Form_Auto_detect::Store_Trigger_levels()
{
    Write_INI(QStringLiteral("settings"), kLevelsKey, Trigger_Levels_Text(levelTexts()), globals::g_INI_Path);
}

// Starts from a new wheel image, which drops any lines drawn before. The centre has to be set
// before the limits are drawn, because the lines and the segment are placed from it.
void Form_Auto_detect::Draw_HSL_Circle()
{
    Clear_Picture(*m_Picture_HSL);
    // The box takes the size of its picture, shown or not.
    const QImage wheel = hsl_wheel::HSL2_Bitmap();
    m_Picture_HSL->resize(wheel.size());
    m_Picture_HSL->image() = wheel.convertToFormat(QImage::Format_RGB32);
    m_Picture_HSL->update();
    m_centre = hsl_wheel::centreOf(wheel);
    draw_HSL_Limits();
}

// Each hue line needs just its own level, while the segment between them also needs the lowest
// saturation. With a hue minimum that is no number, the maximum line is still drawn but the
// segment is not.
void Form_Auto_detect::draw_HSL_Limits()
{
    const TriggerLevels l = levels();
    // A level that is no number draws no line.
    if (l.hueMin)
        Draw_Color_Circle_Line(*l.hueMin);
    if (l.hueMax)
        Draw_Color_Circle_Line(*l.hueMax);
    Draw_Hue_Segment();
}

// Clears the picture, waits 200 ms and builds the wheel again, so a click on it brings the drawing
// up to the present levels.
void Form_Auto_detect::Draw_HSL_picture()
{
    Clear_Picture(*m_Picture_HSL);
    Do_Sleep(200, false);
    Draw_HSL_Circle();
}

void Form_Auto_detect::Draw_Color_Circle_Line(double in_Angle)
{
    hsl_wheel::Draw_Color_Circle_Line(m_Picture_HSL->image(), m_centre, in_Angle);
    m_Picture_HSL->update();
}

void Form_Auto_detect::Draw_Hue_Segment()
{
    const TriggerLevels l = levels();
    if (!l.hueMin || !l.hueMax || !l.satMin)
        return;
    hsl_wheel::Draw_Hue_Segment(m_Picture_HSL->image(), m_centre, *l.hueMin, *l.hueMax, *l.satMin);
    m_Picture_HSL->update();
}

void Form_Auto_detect::Draw_Color_Circle(double Angle, double Radius)
{
    // Half the ring's width is handed over so that its middle, not its corner, marks the colour. A
    // half goes to the even number: a width of 17 gives 8, a width of 19 gives 10.
    const int half = roundHalfEven(m_Shape_color->width() / 2.0);
    m_Shape_color->move(hsl_wheel::colourCircleTopLeft(m_centre, Angle, Radius, half));
    m_Picture_HSL->update();
    m_Shape_color->update();
}

void Form_Auto_detect::item_show_debug_info_Click()
{
    m_item_show_debug_info->setChecked(!m_item_show_debug_info->isChecked());
    // The geometries below are measured inside the central widget, which starts under the menu
    // bar, so the bar's height is added to the window height. The size hint can be had before the
    // window is first shown.
    const int menuHeight = menuBar()->sizeHint().height();
    if (m_item_show_debug_info->isChecked()) {
        const QRect hsl = m_Picture_HSL->geometry();
        // Read before the pixel frame is moved under the wheel; its new bottom is compared once
        // more in the resize.
        const int frameBottom = std::max(m_Frame_lane_triggers->geometry().bottom(), m_Frame_hsl->geometry().bottom());
        m_Frame_hsl->move(m_Frame_hsl->x(), hsl.bottom() + 1 + twips::toPixels(40));
        // QRect::right() and bottom() name the last pixel inside: a frame at 0 with width 100 has
        // right() 99. The 1 added turns that into the full extent.
        resize(hsl.right() + 1 + twips::toPixels(100),
               std::max(frameBottom, m_Frame_hsl->geometry().bottom()) + 1 + menuHeight + twips::toPixels(800));
    } else {
        // The narrow layout hides nothing: the window merely ends after the left column and below
        // the triggers, and the rest lies outside it.
        resize(m_Frame_Basic_Auto->geometry().right() + 1 + twips::toPixels(100),
               m_Frame_Triggers->geometry().bottom() + 1 + menuHeight + twips::toPixels(800));
    }
}

HslTriple Form_Auto_detect::Pixel_to_HSL(uint32_t myPixel)
{
    m_lastHsl = RGB_To_HSL(myPixel);
    return m_lastHsl;
}

// Tests one colour against the levels as they stand now, so an arrow click counts from the next
// pixel on. The four trig_ members hold the outcome until the next call, and the lamp follows
// trig_Tot. The swatch, the numbers, the ring and the mouse position change only with mMove.
bool Form_Auto_detect::Test_pixel_for_Trigger(uint32_t myPixel, bool mMove)
{
    trig_H = trig_S = trig_L = trig_Tot = false;
    const HslTriple hsl = Pixel_to_HSL(myPixel);
    const TriggerFlags f = Trigger_Test(hsl, levels());
    trig_H = f.trig_H;
    trig_S = f.trig_S;
    trig_L = f.trig_L;
    trig_Tot = f.trig_Tot;
    showTrigger(trig_Tot);
    if (mMove) {
        // For the values 0 and 1 the swatch keeps its previous colour, though the numbers and the
        // ring still follow the pixel.
        if (myPixel > 1) {
            // Red is in the lowest byte and blue in the third: 0xFF8000 is red 0, green 128, blue
            // 255. QColor takes them as red, green, blue.
            const QColor colour(int(myPixel & 0xFF), int((myPixel >> 8) & 0xFF), int((myPixel >> 16) & 0xFF));
            m_Picture_test->setBackColor(colour);
            m_Picture_test->clear();
        }
        m_Picture_test->update();
        m_Label_hsl[0]->setText(QStringLiteral("H= %1").arg(hsl.H));
        m_Label_hsl[1]->setText(QStringLiteral("S= %1").arg(hsl.S));
        m_Label_hsl[2]->setText(QStringLiteral("L= %1").arg(hsl.L));
        // Hue serves as the angle on the wheel and saturation as the distance from its centre.
        Draw_Color_Circle(hsl.H, hsl.S);
        // Without the hook the position is shown as "0,0".
        const QPointF mouse = commands.lastMouse ? commands.lastMouse() : QPointF();
        m_Label_XY->setText(QString::number(mouse.x()) + QLatin1Char(',') + QString::number(mouse.y()));
    }
    return trig_Tot;
}

void Form_Auto_detect::showTrigger(bool triggered)
{
    m_triggerColour = triggered ? QColor(255, 0, 0) : QColor(0, 255, 0);
    // The cast is unchecked and relies on buildControls having stored a ShapeCircle in this
    // member.
    static_cast<ShapeCircle *>(m_Shape_Trigger_Circle)->setColour(m_triggerColour);
}

// Band 0 of the vector goes to row 1, so row 0 is not touched. Load_labels must have run first,
// since the rows are used here without a null test. With fewer than nine bands the upper rows keep
// their old text until Clear_labels.
void Form_Auto_detect::showCounts(const std::vector<Auto_Lane> &bands)
{
    // Rows 1 to 9 show bands 1 to 9; further bands are counted but have no row.
    for (size_t j = 1; j <= bands.size() && j <= 9; ++j) {
        const Auto_Lane &b = bands[j - 1];
        m_Label_lane_trigger[j]->setText(QString::number(b.trigger_hits));
        m_Label_Left_hits[j]->setText(QString::number(b.left_hits));
        m_Label_Right_hits[j]->setText(QString::number(b.right_hits));
    }
}

// Index k picks the row captioned Hue, Sat. or Lum. for 0, 1 and 2. With no rows scanned the boxes
// are emptied, so figures of an earlier calculation do not linger.
void Form_Auto_detect::showStats(const GoalHslStats &stats)
{
    for (size_t k = 0; k < 3; ++k) {
        // Nothing scanned: no statistics to show.
        const bool any = stats.rows > 0;
        m_Label_max[k]->setText(any ? QString::number(stats.max(k)) : QString());
        m_Label_min[k]->setText(any ? QString::number(stats.min(k)) : QString());
        m_Label_avg[k]->setText(any ? QString::number(stats.avg(k)) : QString());
    }
}

// This and the next three read the box directly, so a change during a run is seen at the next
// question.
bool Form_Auto_detect::setTimesOnHit() const { return m_Check_set_times_auto->isChecked(); }
bool Form_Auto_detect::haltOnHit() const { return m_Check_halt_on_hit->isChecked(); }
bool Form_Auto_detect::checkAllFrames() const { return m_Check_all->isChecked(); }
bool Form_Auto_detect::drawHslOnVideo() const { return m_Check_draw_HSL->isChecked(); }

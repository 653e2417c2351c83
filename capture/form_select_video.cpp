/*
 * Lists the video sources with one row per format and lets the operator pick one. Do_Enum fills
 * the list and Do_Select then marks the rows matching the saved choice, so they must run in that
 * order. A click on a row saves the source name and format number at once and sets m_Row_Chosen,
 * without which "Select Done" refuses to go on. "Select Done" runs the capture hook and hides the
 * window, while "Cancel" leaves m_was_Cancelled set for whoever opened it.
 */
#include "capture/form_select_video.h"

#include "capture/capture_hooks.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/time_text.h"
#include "capture/source_selection.h"
#include "platform/capture_source.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Sizes below are in twips, 1440 to the inch, which makes 15 to a pixel at 96 dpi. The division
// drops the remainder: 3500 becomes 233 pixels.
constexpr int kTwipsPerPixel = 15;

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setStyleSheet(QStringLiteral("color: blue"));
    return label;
}

} // namespace

// The flags ask for a title bar without a close button, which leaves "Select Done" and "Cancel" as
// the ways out offered.
Form_select_Video::Form_select_Video()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form_select_Video"));
    setWindowTitle(QStringLiteral("Select HDMI Video Source"));
    buildControls();
}

void Form_select_Video::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    m_menuBar = new QMenuBar(this);
    layout->setMenuBar(m_menuBar);
    m_formMenu = m_menuBar->addMenu(QStringLiteral("Form"));
    m_formMenu->setObjectName(QStringLiteral("menu_form"));
    m_formMenu->addAction(QStringLiteral("Form capture to ClipBoard"), this, [] { Print_Screen_Key(); });
    m_formMenu->addAction(QStringLiteral("List contents to ClipBoard"), this, [this] { Iter2(); });
    // aboutToShow comes just before the menu opens, so the Alt key is read while the operator
    // still holds it.
    connect(m_formMenu, &QMenu::aboutToShow, this, [this] { formMenuOpening(); });
    QMenu* debug = m_menuBar->addMenu(QStringLiteral("Debug"));
    debug->setObjectName(QStringLiteral("menu_debug"));
    debug->addAction(QStringLiteral("Show friendlyname && property"), this,
                     [] { platform::dialogs().messageBox(QString()); });
    debug->addAction(QStringLiteral("Get VCAP"));
    debug->addAction(QStringLiteral("Get Intervals"));
    // The menu's action is its entry in the menu bar; hiding it takes the whole Debug menu away.
    m_debugMenu = debug->menuAction();

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ListView_prop"));
    m_list->setRootIsDecorated(false);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->setHeaderLabels({QStringLiteral("Sn"), QStringLiteral("Video Source"), QStringLiteral("Pn"),
                             QStringLiteral("Properties")});
    const int widths[] = {400, 3500, 400, 2000};
    // Each column keeps its key with its heading.
    const char* keys[] = {"srcnum", "source", "propnum", "prop"};
    for (int c = 0; c < 4; ++c) {
        m_list->setColumnWidth(c, widths[c] / kTwipsPerPixel);
        m_list->headerItem()->setData(c, Qt::UserRole, QString::fromLatin1(keys[c]));
    }
    m_list->setMinimumSize(9615 / kTwipsPerPixel, 4435 / kTwipsPerPixel);
    // Only a mouse click on a row sends this signal. The selection made by Do_Select does not, so
    // marking the saved row does not count as choosing it.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { rowClicked(item); });
    layout->addWidget(m_list);

    auto* selection = new QGroupBox(QStringLiteral("Selection"), this);
    auto* grid = new QGridLayout(selection);
    const char* captions[] = {"Source name", "Source num", "Property", "Property num"};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(captions[c]), selection), 0, c);
    m_friendly = valueLabel(selection, "Label_selected_friendly");
    m_source = valueLabel(selection, "Label_video_source");
    m_property = valueLabel(selection, "Label_property_string");
    m_propertyNum = valueLabel(selection, "Label_property_num");
    grid->addWidget(m_friendly, 1, 0);
    grid->addWidget(m_source, 1, 1);
    grid->addWidget(m_property, 1, 2);
    grid->addWidget(m_propertyNum, 1, 3);
    layout->addWidget(selection);

    auto* rate = new QGroupBox(QStringLiteral("Capture frame rate"), this);
    auto* rateLayout = new QHBoxLayout(rate);
    m_limitFps = new QCheckBox(QStringLiteral("Limit capture to 25 fps"), rate);
    m_limitFps->setObjectName(QStringLiteral("Check_limit_fps"));
    m_limitFps->setChecked(true);
    rateLayout->addWidget(m_limitFps);
    layout->addWidget(rate);

    auto* buttons = new QHBoxLayout();
    // The buttons stand from left to right in the order of these calls. The slot parameter is auto
    // so that each lambda can be passed with its own type.
    auto addButton = [&](const char* name, const QString& caption, auto slot) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
    };
    addButton("Command_enum2", QStringLiteral("Enumerate Video sources"), [this] {
        Do_Enum();
        Do_Select();
    });
    addButton("Command_select_done", QStringLiteral("Select Done"), [this] { selectDone(); });
    addButton("Command_Cancel", QStringLiteral("Cancel"), [this] { cancel(); });
    layout->addLayout(buttons);
}

// Sets the Debug menu back to its default for this kind of run, undoing any earlier Alt toggle.
// Nothing is touched while the program is exiting.
void Form_select_Video::formLoad()
{
    if (globals::g_Exiting)
        return;
    m_debugMenu->setVisible(!globals::g_Compiled);
    m_was_Cancelled = false;
}

// Each activation starts a new visit, so an earlier Cancel does not carry over. A reader of
// m_was_Cancelled must look before the window becomes active again.
bool Form_select_Video::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        m_was_Cancelled = false;
    return QWidget::event(e);
}

bool Form_select_Video::Check_limit_fps() const
{
    return m_limitFps->isChecked();
}

// Sources are numbered from 1, and the first number that cannot be selected ends the search: if 2
// fails, 3 is not listed even if it exists. A source without formats gets no row. Clearing the
// list deletes its rows, so no row pointer may be kept across this call.
void Form_select_Video::Do_Enum()
{
    platform::CaptureLibrary enumeration;
    m_list->clear();
    for (int n = 1; n <= platform::kMaxCaptureSources; ++n) {
        if (!enumeration.selectSource(n))
            break; // higher numbers are not tried
        const QString name = enumeration.sourceFriendlyName();
        // Each format's text is read once: a format that cannot be described is reported once.
        for (const ListedFormat& format : Listed_Formats(enumeration.formats())) {
            auto* row = new QTreeWidgetItem(m_list);
            row->setText(0, QString::number(n));
            row->setText(1, name);
            row->setText(2, QString::number(format.number));
            row->setText(3, format.text);
        }
    }
}

QString Form_select_Video::Get_Prop(const platform::CaptureLibrary& capture, int16_t format)
{
    // The list is fetched once, so the range check and the indexing use the same one. With three
    // formats, 0 to 2 are valid and 3 or -1 gives the corrupt-data text.
    const QList<platform::CaptureFormat> formats = capture.formats();
    if (format < 0 || format >= formats.size())
        return source_selection::kCorruptFormat;
    return Format_Text(formats[format]);
}

// Name and format number are compared as text and must match exactly. The source number is not
// compared, so two devices with the same name are both marked, and the loop runs on to the end for
// that reason.
void Form_select_Video::Do_Select()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        if (row->text(1) == globals::m_saved_Friendly_name && row->text(2) == globals::m_saved_Video_prop_num) {
            m_list->setCurrentItem(row);
            row->setForeground(1, QBrush(Qt::blue));
            // Lets the list repaint with the mark before the search goes on.
            QCoreApplication::processEvents();
        }
    }
}

// The name and format number are what is saved, the same pair that Do_Select looks for later. The
// source number is only shown, as it depends on the order of enumeration.
void Form_select_Video::rowClicked(QTreeWidgetItem* row)
{
    if (row) {
        // The list's row holds the choice; the labels only show it.
        const QString friendlyName = row->text(1);
        const QString formatNumber = row->text(2);
        m_friendly->setText(friendlyName);
        m_source->setText(row->text(0));
        m_propertyNum->setText(formatNumber);
        m_property->setText(row->text(3));
        // Saved at the click, not at "Select Done"; cancel() does not restore the former choice.
        Save_Source_Choice(friendlyName, formatNumber);
        m_Row_Chosen = true;
    }
    QCoreApplication::processEvents();
}

void Form_select_Video::selectDone()
{
    // The flag is set by a row click and stays set through a new enumeration, as the choice itself
    // was already saved.
    if (!m_Row_Chosen) {
        platform::dialogs().messageBox(QStringLiteral("No video source selected!"));
        return;
    }
    // The local name hides the member function, so the call below runs the hook and not this
    // method again. The hook finishes before the window is hidden; without a hook the window just
    // hides.
    if (const auto &selectDone = captureHooks().selectDone)
        selectDone();
    hide();
}

void Form_select_Video::cancel()
{
    m_was_Cancelled = true;
    hide();
}

// Holding Alt while opening the Form menu switches the Debug menu on or off, even where formLoad
// has hidden it.
void Form_select_Video::formMenuOpening()
{
    if (Alt_Down())
        m_debugMenu->setVisible(!m_debugMenu->isVisible());
}

// Two heading lines, then one line per row with the four columns two spaces apart, as in "1
// Camera  3  format text". Every line ends in CR LF, the last one too.
QString Form_select_Video::List_Text() const
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Video source enumeration at ") + Now_Text() + crlf + QStringLiteral("Program version ")
                   + globals::g_Program_ID + QLatin1Char(' ') + globals::g_Version + QStringLiteral(" Computer name ")
                   + globals::g_Computer_Name + crlf;
    const QString gap = QStringLiteral("  ");
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        text += row->text(0) + gap + row->text(1) + gap + row->text(2) + gap + row->text(3) + crlf;
    }
    return text;
}

// The text is returned even when there is no clipboard to put it on.
QString Form_select_Video::Iter2()
{
    const QString text = List_Text();
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    return text;
}

// Calls the overload with two arguments, not itself, and adds the state of the check box at this
// moment.
bool Set_Source_from_Saved(cls_Capture_HDMI& camera)
{
    return Set_Source_from_Saved(camera, form<Form_select_Video>().Check_limit_fps());
}

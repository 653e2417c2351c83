/*
 * Builds the about window in code, fills it with version and library texts, and answers its menus
 * and clicks. The constructor creates the widgets, so the later methods can write through the
 * label pointers without testing them. formLoad then writes the program's own data and clears the
 * library labels, which is why the Display_ calls that fill those labels have to come after it.
 * Do_about runs that sequence and shows the window last. Clicks on the two clickable labels arrive
 * through eventFilter, and holding Ctrl opens extra menus.
 */
#include "app/about_box.h"

#include "app/app_hooks.h"
#include "app/registry_access.h"

#include "common/error_trap.h"
#include "common/error_handler.h"
#include "common/globals.h"
#include "common/key_helpers.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "common/window_helpers.h"
#include "common/window_positions.h"
#include "app/initialization.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/image_lib.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>

namespace {

const QString kRightsNotice =
    QStringLiteral("Copyright (c) the Strivela developers. All rights reserved. https://strivela.example.org");

// The product picture: the program's name on a plain band (a picture of our own).
QPixmap productPicture()
{
    // Uses the same measures as the Picture_product label in the constructor, so the drawn band
    // fills that label. With 1440 twips to the inch, 4815 by 1815 is 321 by 121 pixels at 96 dpi.
    QPixmap picture(twips::toPixels(4815), twips::toPixels(1815));
    picture.fill(QColor(0x20, 0x40, 0x80));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"), 28, QFont::Bold);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Strivela"));
    return picture;
}

} // namespace

// Creates a label with the window's common bold font. The parent owns it, so the member pointers
// are not deleted here. The object name makes it findable from outside; the geometry is left to
// the caller.
QLabel *frmAbout::label(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.6);
    font.setBold(true);
    l->setFont(font);
    return l;
}

frmAbout::frmAbout()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The children are placed at fixed positions without a layout, so the window must not be
    // resized.
    setFixedSize(twips::size(6900, 8100));

    m_menuBar = new QMenuBar(this);
    m_menuForm = m_menuBar->addMenu(QStringLiteral("Form"));
    m_menuForm->setObjectName(QStringLiteral("Menu_Form"));
    QAction *print = m_menuForm->addAction(QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("item_print"));
    connect(print, &QAction::triggered, this, [this] {
        std::unique_ptr<QPrinter> printer = printing::defaultPrinter();
        if (!printer) {
            platform::dialogs().messageBox(QStringLiteral("No printer availible"));
            return;
        }
        // The painter is declared after the printer and so is destroyed first: painting ends while
        // the device still exists.
        QPainter painter(printer.get());
        render(&painter);
    });
    // aboutToShow comes before the Form menu opens, so menu_form_Click runs at each opening and
    // not at the choice of an item.
    connect(m_menuForm, &QMenu::aboutToShow, this, [this] { menu_form_Click(); });
    m_menuDebug = m_menuBar->addMenu(QStringLiteral("Debug"));
    m_menuDebug->setObjectName(QStringLiteral("menu_debug"));
    QAction *dates = m_menuDebug->addAction(QStringLiteral("Date formats"));
    dates->setObjectName(QStringLiteral("item_date_formats"));
    connect(dates, &QAction::triggered, this, [this] { platform::dialogs().messageBox(dateFormatsText()); });
    m_menuSources = m_menuBar->addMenu(QStringLiteral("Sources"));
    m_menuSources->setObjectName(QStringLiteral("Menu_sources"));
    QAction *video = m_menuSources->addAction(QStringLiteral("Video sources"));
    video->setObjectName(QStringLiteral("item_video_sources"));
    connect(video, &QAction::triggered, this, [this] {
        // The text is built once, so the message box and the clipboard carry the same time stamp.
        const QString text = videoSourcesText();
        platform::dialogs().messageBox(text, platform::vbOKOnly, QStringLiteral("Video sources, data is copied to Clipboard!"));
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    });
    m_menuSources->addAction(QStringLiteral("Audio sources"))->setObjectName(QStringLiteral("item_audio_sources"));

    // The menu bar is an ordinary child lying over the top of the window, not part of a layout.
    // place() therefore moves the window's direct children down by its height. Widgets inside the
    // two group boxes use twips::rect directly, because their coordinates start at the box, which
    // has already been moved.
    const int menuHeight = m_menuBar->sizeHint().height();
    auto place = [menuHeight](QWidget *w, int l, int t, int width, int height) {
        w->setGeometry(twips::rect(l, t, width, height).translated(0, menuHeight));
    };
    m_Picture_company = label(QStringLiteral("Picture_company"), this);
    place(m_Picture_company, 0, 0, 1560, 1800);
    // A QLabel has no clicked signal; the filter passes its mouse events to eventFilter.
    m_Picture_company->installEventFilter(this);
    m_Picture_product = label(QStringLiteral("Picture_product"), this);
    place(m_Picture_product, 1680, 0, 4815, 1815);
    m_Lbldescription = label(QStringLiteral("Lbldescription"), this);
    place(m_Lbldescription, 120, 2040, 5895, 375);
    auto *version = new QGroupBox(QStringLiteral("Version info"), this);
    version->setObjectName(QStringLiteral("Frame_version"));
    place(version, 120, 2520, 6495, 1455);
    m_Lblversion = label(QStringLiteral("Lblversion"), version);
    m_Lblversion->setGeometry(twips::rect(120, 360, 5535, 375));
    m_Lbl_filedate = label(QStringLiteral("Lbl_filedate"), version);
    m_Lbl_filedate->setGeometry(twips::rect(120, 840, 5535, 375));
    m_Lbldisclaimer = label(QStringLiteral("Lbldisclaimer"), this);
    // Inside the window, on two lines when it needs them.
    place(m_Lbldisclaimer, 120, 4080, 6660, 540);
    m_Lbldisclaimer->setWordWrap(true);
    auto *technical = new QGroupBox(QStringLiteral("Technical info"), this);
    technical->setObjectName(QStringLiteral("Frame_technical"));
    place(technical, 120, 4680, 6495, 1815);
    // Each row holds the address of a member pointer, so one loop can create the label, store it
    // in its member and place it. The coordinates are twips relative to the technical frame. A new
    // label needs a row here and a member in the class.
    const struct {
        QLabel **member;
        const char *name;
        int l, t, w, h;
    } labels[] = {{&m_Lbl_fourcc, "Lbl_fourcc", 120, 240, 3135, 255},
                  {&m_Lbl_vexacap, "Lbl_vexacap", 3120, 240, 3255, 255},
                  {&m_Label_ControlBox, "Label_ControlBox", 120, 480, 6252, 252},
                  {&m_Lbl_VexaGraphics, "Lbl_VexaGraphics", 120, 840, 4572, 252},
                  // The library's version text is long: the frame's whole width, on two lines.
                  {&m_Label_phidget_version, "Label_phidget_version", 120, 1080, 6252, 480},
                  {&m_Lbl_IP, "Lbl_IP", 120, 1560, 4695, 240}};
    for (const auto &l : labels) {
        *l.member = label(QString::fromLatin1(l.name), technical);
        (*l.member)->setGeometry(twips::rect(l.l, l.t, l.w, l.h));
    }
    m_Label_phidget_version->setWordWrap(true);
    // A text of one line stays at the upper edge of this two-line label instead of being centred
    // in it.
    m_Label_phidget_version->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Label_userapp = label(QStringLiteral("Label_userapp"), this);
    place(m_Label_userapp, 120, 6600, 7935, 495);
    m_Label_userapp->setStyleSheet(QStringLiteral("color: blue"));
    m_Label_userapp->setToolTip(QStringLiteral("Click to open this folder!"));
    m_Label_userapp->setCursor(Qt::PointingHandCursor);
    m_Label_userapp->installEventFilter(this);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("Command_OK"));
    place(ok, 2880, 7320, 1935, 495);
    connect(ok, &QPushButton::clicked, this, [this] { close(); });
}

void frmAbout::formLoad()
{
    try {
        setWindowTitle(QStringLiteral("About ") + globals::g_Program_ID);
        // Hiding the menu's action takes its title off the menu bar. Sources stays hidden until
        // Show_sources is called, and Debug, hidden further down, until menu_form_Click toggles
        // it.
        m_menuSources->menuAction()->setVisible(false);
        for (QLabel *l : {m_Lblversion, m_Lbl_filedate, m_Lbl_fourcc, m_Lbl_vexacap, m_Lbl_VexaGraphics,
                          m_Label_phidget_version})
            l->clear();
        m_Lblversion->setText(QStringLiteral("Version ") + globals::g_Version + QStringLiteral(", Compile date: ") +
                              globals::BUILD_STAMP);
        m_Lbldisclaimer->setText(kRightsNotice);
        Display_Controlbox();
        m_Lbldescription->setText(globals::g_Program_ID);
        // For a program that does not count as compiled the label stays empty, as the loop above
        // left it.
        if (globals::g_Compiled)
            m_Lbl_filedate->setText(QStringLiteral(".exe Filedate = ") + FileDate());
        m_menuDebug->menuAction()->setVisible(false);
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 1, QStringLiteral("Form_Load of Sub frmAbout"));
    }
}

// Keeps the bare path apart from the caption: the label also holds a heading line, so
// Label_userapp_Click takes the folder from m_appdata. Call this before a click can arrive.
void frmAbout::setAppdata(const QString &folder)
{
    m_appdata = folder;
    m_Label_userapp->setText(QStringLiteral("User appdata at: \r\n") + folder);
}

void frmAbout::Display_VexaGraphics()
{
    Run_Trapped("Display_VexaGraphics of Sub frmAbout", [this] {
        // Caps the version at 64 characters to limit the length of this one-line label; a shorter
        // text passes unchanged.
        m_Lbl_VexaGraphics->setText(QStringLiteral("VexaGraphics: ") + platform::image_lib::BlendVersion().left(64));
    });
}

// The order of the tests matters: "not opened" wins over "not attached", and the serial number is
// shown only when both flags are set. formLoad calls this, Do_about does not.
void frmAbout::Display_Controlbox()
{
    if (!globals::g_Phidget_Opened)
        m_Label_ControlBox->setText(QStringLiteral("No Control Box opened yet (Opened by Capture form)"));
    else if (!globals::p_Phidget_Attached)
        m_Label_ControlBox->setText(QStringLiteral("No Control Box attached"));
    else
        m_Label_ControlBox->setText(QStringLiteral("Phidget serial: ") + globals::g_Phidget_Serial);
}

void frmAbout::Display_VexaCap()
{
    QString build;
    // The condition tests whether a hook is installed, not what it returns: a hook that returns an
    // empty text leaves nothing after the "VexaCap: " heading.
    if (const auto &captureBuild = appHooks().captureBuildText)
        build = captureBuild();
    else // the capture layer is built with the program: its build is the program's build
        build = globals::BUILD_STAMP;
    m_Lbl_vexacap->setText(QStringLiteral("VexaCap: ") + build);
}

// Only nullopt counts as a missing driver. A library that reports an empty version text gives an
// empty label, not the "No Phidget driver found" message.
void frmAbout::Display_Phidgets()
{
    const std::optional<QString> version = initialization::controlBoxLibraryVersion();
    m_Label_phidget_version->setText(version ? *version : QStringLiteral("No Phidget driver found"));
}

void frmAbout::Show_sources() { m_menuSources->menuAction()->setVisible(true); }

// Points a cRegistry at root, section and value name, checks that the key exists and only then
// reads it. The output is cleared first, so a caller that ignores the result does not go on with
// an old text.
bool frmAbout::GetKeyValue(int32_t rootKey, const QString &keyName, const QString &valueName, QString &keyValue)
{
    keyValue.clear();
    cRegistry key;
    key.setClassKey(rootKey);
    key.setSectionKey(keyName);
    key.setValueKey(valueName);
    if (!key.KeyExists())
        return false;
    const QVariant value = key.Value();
    if (!value.isValid())
        return false;
    // Binary data is read as Latin-1, one character per byte; other types use QVariant's own text
    // form.
    keyValue = value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray()) : value.toString();
    // Drops a single closing NUL that was stored with the text: the bytes "a", "b", 0 become "ab".
    // With two NULs at the end, one would remain.
    if (keyValue.endsWith(QChar(0)))
        keyValue.chop(1);
    return true;
}

// Tries a full program path first, then a folder to which the program's file name is added. A
// failed GetKeyValue leaves its output empty, so program is still empty after two failures, and
// the message below covers that case too.
void frmAbout::StartSysInfo()
{
    QString program;
    if (!GetKeyValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                     QStringLiteral("PATH"), program)) {
        QString folder;
        if (GetKeyValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                        QStringLiteral("MSINFO"), folder))
            program = QDir(folder).filePath(QStringLiteral("MSINFO32.EXE"));
    }
    // Started directly, never through a shell, and only when it is there.
    const QFileInfo file(program);
    // The order of the conditions carries the logic: startDetached is reached only when the file
    // tests have passed, and its own failure leads to the same message. The started program runs
    // on independently of this one.
    if (program.isEmpty() || !file.isFile() || !file.isExecutable() ||
        !QProcess::startDetached(file.absoluteFilePath(), {}))
        platform::dialogs().messageBox(QStringLiteral("System Information Is Unavailable At This Time"),
                                       platform::vbOKOnly);
}

// Falls back to the drawn picture when the resource is missing, so the label is not left blank.
void frmAbout::Load_Product_Picture(const QString &resourceName)
{
    QPixmap picture(QStringLiteral(":/about/") + resourceName);
    if (picture.isNull())
        picture = productPicture();
    m_Picture_product->setPixmap(picture);
    // Resize before moving, because the centring uses the label's new width. At 96 dpi the window
    // is 460 pixels wide; a picture of 321 goes to x = 230 - 160 = 70. The y position keeps the
    // constructor's shift below the menu bar.
    m_Picture_product->resize(picture.size());
    m_Picture_product->move(width() / 2 - m_Picture_product->width() / 2, m_Picture_product->y());
}

// Has no fallback picture: an unknown name gives a null pixmap and the label shows nothing. The
// label keeps the size set in the constructor.
void frmAbout::Load_Company_Picture(const QString &resourceName)
{
    m_Picture_company->setPixmap(QPixmap(QStringLiteral(":/about/") + resourceName));
}

void frmAbout::Set_Position(int left, int top) { window_positions::placeWindow(*this, {left, top}); }

void frmAbout::Label_userapp_Click()
{
    // The folder is opened from the value itself, never from a command line built out of the label.
    QString error;
    if (!platform::openFolder(m_appdata, &error))
        platform::dialogs().messageBox(error, platform::vbOKOnly | platform::vbExclamation);
}

// Does nothing unless Ctrl is down and the hook is installed; an empty std::function would throw
// when called.
void frmAbout::Picture_company_Click()
{
    if (Ctrl_Down() && appHooks().showSpecialsMenu)
        appHooks().showSpecialsMenu();
}

// Handles pending events before asking for the Ctrl key. Each opening of the Form menu with Ctrl
// held flips the Debug menu: after formLoad it is hidden, the first such opening shows it and the
// next hides it again.
void frmAbout::menu_form_Click()
{
    QCoreApplication::processEvents();
    if (Ctrl_Down())
        m_menuDebug->menuAction()->setVisible(!m_menuDebug->menuAction()->isVisible());
}

// The first three lines share one reading of the clock, so they agree with each other. Date_Text
// and Now_Text are not given that value.
QString frmAbout::dateFormatsText() const
{
    const QDateTime now = time_text::now();
    const QLocale locale = QLocale::system();
    return QStringLiteral("date = ") + locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("\r\n") +
           QStringLiteral("time = ") + locale.toString(now.time(), QLocale::LongFormat) + QStringLiteral("\r\n") +
           QStringLiteral("now = ") + General_Date_Time(now) + QStringLiteral("\r\n") + QStringLiteral("ISODate = ") +
           Date_Text() + QStringLiteral("\r\n") + QStringLiteral("ISOnow = ") + Now_Text() + QStringLiteral("\r\n");
}

QString frmAbout::videoSourcesText() const
{
    return QStringLiteral("Video sources at: ") + Now_Text() + QStringLiteral("\r\n") + globals::g_Computer_Name +
           QStringLiteral("\r\n") + s_videoSourceList;
}

// Acts on the release of a mouse button, whichever button it is. The event still goes on to the
// base class, so the label also gets its normal handling.
bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_Label_userapp)
            Label_userapp_Click();
        else if (watched == m_Picture_company)
            Picture_company_Click();
    }
    return QWidget::eventFilter(watched, event);
}

// Fills the window completely before showing it, so no half-filled state is seen. A KxvError in
// one step skips the remaining ones, show() included, and ends in the error handler.
void Do_about()
{
    try {
        frmAbout &about = form<frmAbout>();
        about.Display_VexaGraphics();
        about.Display_VexaCap();
        about.setDescription(QStringLiteral("Strivela, full version"));
        about.Display_Phidgets();
        about.Load_Product_Picture(QStringLiteral("STRIVELA_LOGGA"));
        about.Display_Local_IP();
        about.setAppdata(globals::g_Data_Folder);
        about.show();
        Set_Topmost(&about);
        about.raise();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 9, QStringLiteral("Do_about of Module Module_Strivela"));
    }
}

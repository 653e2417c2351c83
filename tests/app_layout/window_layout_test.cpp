// Every window of the program, opened on the screen this run is given (CTest runs it on a
// 1920x1080 and on a 1366x768 screen): no label, button or check box shows less of its text
// than the text needs, no control above it paints over it, and none lies over its frame's caption.
#include "app/about_box.h"
#include "tests/support/app_hooks_change.h"
#include "app/form_calibrate.h"
#include "app/form_check_software.h"
#include "app/initialization.h"
#include "app/legacy_start_window.h"
#include "app/main/program_setup.h"
#include "app/settings_window.h"
#include "app/shutdown.h"
#include "app/startup_window.h"
#include "capture/form_hdmi_performance.h"
#include "capture/form_select_video.h"
#include "capture/form_strivela_hdmi_debug.h"
#include "capture/live_preview_window.h"
#include "common/error_handler.h"
#include "common/error_report_window.h"
#include "common/globals.h"
#include "common/progress_window.h"
#include "common/window_registry.h"
#include "marathon/form_strivela_marathon.h"
#include "marathon/frm_dualentry.h"
#include "marathon/frm_strivela_marathon_settime.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/font_substitutes.h"
#include "replay/form_auto_detect.h"
#include "replay/form_autotest.h"
#include "replay/form_kx3_timing.h"
#include "replay/form_properties.h"
#include "replay/frm_export.h"
#include "replay/frm_kanot_2.h"
#include "results/form_rpv_preview.h"
#include "results/frm_results.h"
#include "results/page_frame.h"
#include "station/form_capture_multi_file.h"
#include "tests/app_startup/program_test_state.h"
#include "tests/support/test_support.h"
#include "tests/tools/kx3_synth.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The part of the control that its window shows: its own rectangle cut by every parent's.
QRect shownPart(const QWidget *control)
{
    const QWidget *window = control->window();
    const QPoint origin = control->mapTo(window, QPoint(0, 0));
    QRect shown(origin, control->size());
    for (const QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        shown &= QRect(parent == window ? QPoint(0, 0) : parent->mapTo(window, QPoint(0, 0)), parent->size());
        if (parent == window)
            break;
    }
    // And the screen: what lies beyond its edge is not shown either.
    if (const QScreen *screen = window->screen())
        shown &= QRect(window->mapFromGlobal(screen->geometry().topLeft()), screen->geometry().size());
    return shown.translated(-origin);
}

QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

int textWidth(const QFont &font, const QString &text, bool rich)
{
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        document.setHtml(text);
        return int(std::ceil(document.idealWidth()));
    }
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Where the text lies in the control, and where the control lets it be drawn.
struct TextPlace {
    QString text;
    QRect text_rect;
    QRect room;
};

std::optional<TextPlace> labelText(const QLabel *label)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return std::nullopt;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const int m = label->margin();
    const QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    if (label->wordWrap() && !rich) // wrapped inside the room; only a word wider than it is cut
        return TextPlace{label->text(),
                         QFontMetrics(label->font())
                             .boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text()),
                         room};
    const int width = textWidth(label->font(), label->text(), rich);
    const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment() & Qt::AlignHorizontal_Mask,
                                           QSize(width, room.height()), room);
    return TextPlace{label->text(), text, room};
}

std::optional<TextPlace> buttonText(const QAbstractButton *button)
{
    const QString text = withoutMnemonics(button->text());
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const int width = textWidth(button->font(), text, false);
    if (qobject_cast<const QCheckBox *>(button) || qobject_cast<const QRadioButton *>(button)) {
        const QStyle::SubElement element = qobject_cast<const QCheckBox *>(button) ? QStyle::SE_CheckBoxContents
                                                                                 : QStyle::SE_RadioButtonContents;
        const QRect room = button->style()->subElementRect(element, &option, button);
        return TextPlace{text, QRect(room.left(), room.top(), width, room.height()), room};
    }
    if (qobject_cast<const QPushButton *>(button)) {
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const QRect drawn = QStyle::alignedRect(button->layoutDirection(), Qt::AlignHCenter,
                                                QSize(width + iconWidth, room.height()), room);
        return TextPlace{text, drawn, room};
    }
    return std::nullopt;
}

std::optional<TextPlace> textOf(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return labelText(label);
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return buttonText(button);
    return std::nullopt;
}

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

// A control stacked above the text that paints over it: a filled one, or another text on it.
QString coveringSibling(const QWidget &window, const QWidget *control, const TextPlace &place)
{
    const QWidget *parent = control->parentWidget();
    if (!parent)
        return {};
    const QRect text = (place.text_rect & place.room).translated(control->pos());
    const QObjectList &siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(control)) + 1; i < siblings.size(); ++i) {
        auto *sibling = qobject_cast<const QWidget *>(siblings[i]);
        if (!sibling || sibling->isWindow() || !sibling->isVisibleTo(&window) || !sibling->geometry().intersects(text))
            continue;
        const bool filled = sibling->autoFillBackground() || sibling->styleSheet().contains(QStringLiteral("background"));
        const std::optional<TextPlace> other = textOf(sibling);
        const bool textOnText =
            other && (other->text_rect & other->room).translated(sibling->pos()).intersects(text);
        if (filled || textOnText)
            return nameOf(sibling);
    }
    return {};
}

// The caption of the group box the control lies in, when the control's text lies over it.
QString coveredCaption(const QWidget *control, const TextPlace &place)
{
    const auto *box = qobject_cast<const QGroupBox *>(control->parentWidget());
    if (!box || box->title().isEmpty())
        return {};
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // The caption's letters, and the lines of the control's text: where ink can be.
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QFontMetrics captionMetrics(box->font());
    const QRect caption = QStyle::alignedRect(box->layoutDirection(), Qt::AlignCenter,
                                              QSize(captionMetrics.horizontalAdvance(withoutMnemonics(box->title())),
                                                    captionMetrics.ascent() + captionMetrics.descent()),
                                              label);
    QRect lines = place.text_rect & place.room;
    const auto *text = qobject_cast<const QLabel *>(control);
    if (!text || !text->wordWrap()) {
        const QFontMetrics metrics(control->font());
        const int height = (metrics.ascent() + metrics.descent()) * int(place.text.count(QLatin1Char('\n')) + 1);
        const Qt::Alignment vertical = text ? text->alignment() & Qt::AlignVertical_Mask : Qt::AlignVCenter;
        const QRect band = QStyle::alignedRect(control->layoutDirection(), vertical,
                                               QSize(place.room.width(), std::min(height, place.room.height())), place.room);
        lines = QRect(lines.left(), band.top(), lines.width(), band.height());
    }
    // A line's leading may touch the caption's: letters overlap when more than that does.
    const QRect both = caption & lines.translated(control->pos());
    return both.height() > 2 && both.width() > 0 ? box->title() : QString();
}

// One line per control of the window whose text is cut or covered.
QStringList cutTexts(QWidget &window)
{
    QStringList cut;
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisibleTo(&window) || control->width() <= 0 || control->height() <= 0)
            continue;
        const std::optional<TextPlace> place = textOf(control);
        if (!place)
            continue;
        const QString cover = coveringSibling(window, control, *place);
        if (!cover.isEmpty())
            cut << QStringLiteral("%1 / %2 \"%3\": covered by %4").arg(nameOf(&window), nameOf(control), place->text, cover);
        const QString caption = coveredCaption(control, *place);
        if (!caption.isEmpty())
            cut << QStringLiteral("%1 / %2 \"%3\": over the caption \"%4\" of %5")
                       .arg(nameOf(&window), nameOf(control), place->text, caption, nameOf(control->parentWidget()));
        const auto *wrapped = qobject_cast<const QLabel *>(control);
        if (wrapped && wrapped->wordWrap() && place->text_rect.height() > place->room.height() + 1)
            cut << QStringLiteral("%1 / %2 \"%3\": wrapped lines %4 px high in %5 px")
                       .arg(nameOf(&window), nameOf(control), place->text)
                       .arg(place->text_rect.height())
                       .arg(place->room.height());
        const QRect shown = place->room & shownPart(control);
        const int needed = place->text_rect.width();
        const int lost = std::max(0, shown.left() - place->text_rect.left()) +
                         std::max(0, place->text_rect.right() - shown.right());
        if (lost > 1)
            cut << QStringLiteral("%1 / %2 \"%3\": text %4 px, %5 px of it cut")
                       .arg(nameOf(&window), nameOf(control), place->text)
                       .arg(needed)
                       .arg(lost);
    }
    return cut;
}

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::installFontSubstitutes(); // the faces the program draws with
        qputenv("STRIVELA_CAPTURE", "synthetic");
        qputenv("STRIVELA_SYNTHETIC_MANUAL", "1");
        qputenv("STRIVELA_START_LINK_PORT", "0"); // any free port: runs beside other tests
        strivela::test::enterProgramState(m_dir.path(), m_dialogs, m_clock,
                                          QDateTime(QDate(2024, 6, 1), QTime(11, 48, 46)));
        QFile settings(m_dir.file(globals::kIniFileName)); // not a first start
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        WindowRegistry::instance().setOnEmpty([] {});
        initialization::setMissingLibraries({});
        Form_HDMI_marathon_Startup::setAnimate(false);
        Frm_kanot_2::setCommandLine({});
        Wire_Program();
        strivela::test::changeAppHooks([](AppHooks &h) { h.endNow = [](int) {}; });
    }
    void TearDown() override { strivela::test::leaveProgramState(); }

    void check(QWidget &window)
    {
        window.show();
        QCoreApplication::processEvents();
        m_cut << cutTexts(window);
        ++m_windows;
    }

    template <class... W> void checkForms() { (check(form<W>()), ...); }
    template <class... W> void checkOwn()
    {
        auto one = [this](auto window) { check(*window); };
        (one(std::make_unique<W>()), ...);
    }

    strivela::test::TempDataDir m_dir;
    platform::ScriptedDialogs m_dialogs;
    platform::ManualClock m_clock;
    QStringList m_cut;
    int m_windows = 0;
};

TEST_F(WindowLayoutTest, EveryWindowShowsItsWholeTexts)
{
    // The screen this run was given.
    const QByteArray screen = qgetenv("STRIVELA_LAYOUT_SCREEN");
    ASSERT_FALSE(screen.isEmpty()) << "run through CTest, which names the screen";
    const QSize size = QGuiApplication::primaryScreen()->size();
    ASSERT_EQ(QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()), screen);

    checkForms<Form_HDMI_marathon_Startup, Form_Strivela_settings, Form_Strivela_Full_Startup>();
    // The about box as its menu command fills it: the libraries' version texts too.
    Do_about();
    check(form<frmAbout>());
    checkForms<Form_check_software, Frm_progress, KXV_error_form>();
    // The replay window with a recording open, so its labels show a heat's texts.
    kx3synth::Options recording;
    recording.width = 640;
    recording.height = 480;
    recording.frames = 3;
    recording.startLocal = ((11 * 60 + 48) * 60 + 46) * 1000 + 120;
    const QString path = m_dir.file(QStringLiteral("Heat 1.kx3"));
    ASSERT_EQ(kx3synth::makeRecording(path, recording), QString());
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    replay.Handle_Open_File(path);
    check(replay);
    checkForms<Frm_results, Form_Auto_detect, Form_Autotest, Form_KX3_Timing, Form_properties, Frm_export>();
    Form_capture_multi_file &capture = form<Form_capture_multi_file>();
    check(capture);
    // Again with the control box's test panel shown.
    if (QAction *testPanel = capture.findChild<QAction *>(QStringLiteral("item_test_control_box")))
        testPanel->trigger();
    check(capture);
    // And with the start link switched on, its panel shown.
    QAction *startLink = capture.findChild<QAction *>(QStringLiteral("item_tcp"));
    ASSERT_NE(startLink, nullptr);
    startLink->trigger();
    check(capture);
    startLink->trigger();
    checkForms<Form_select_Video, Frm_fullscreen, Form_Strivela_marathon, Frm_Strivela_Marathon_settime>();
    // Windows made on each use rather than kept by the registry.
    checkOwn<Form_calibrate, Form_Strivela_HDMI_debug, frm_dualentry, Form_HDMI_performance>();
    check(Form_RPV_preview::instance());
    EXPECT_EQ(m_windows, 26);
    EXPECT_TRUE(m_cut.isEmpty()) << m_cut.size() << " cut texts:\n" << m_cut.join(QLatin1Char('\n')).toStdString();
}

// The information box of every printed page and of its preview, in the fonts of this display: the
// recording's file name stays whole on one line and no line passes the box's edges.
TEST_F(WindowLayoutTest, InformationBoxShowsTheWholeFileName)
{
    const QString fileName = QStringLiteral("NOEVENTHeat7 2026_12_18 10_11_12.kx3");
    printing::PrintSurface surface(QSizeF(11904, 16834));
    printing::PageFrameContent content;
    content.eventName = QStringLiteral("Regatta");
    content.fileName = QStringLiteral("/home/operator/Strivela/capture/") + fileName;
    content.created = QStringLiteral("2026-12-18 10:11:12");
    content.lastModified = QStringLiteral("2026-12-18 10:15:40");
    content.margins = printing::printMargins(11904, 16834);
    printing::PrintState state;
    ASSERT_TRUE(printing::Print_Static_Content(surface, content, state));
    int holdingTheName = 0;
    for (const auto &text : surface.texts()) {
        if (!text.text.startsWith(QStringLiteral("File ")) && !text.text.contains(QStringLiteral(".kx3")))
            continue;
        holdingTheName += text.text.contains(fileName) ? 1 : 0;
        surface.setFontName(QStringLiteral("Arial"));
        surface.setFontSize(8);
        surface.setFontBold(false);
        const double right = text.topLeft.x() + surface.textWidth(text.text);
        EXPECT_LE(right, content.margins.right - 100) << text.text.toStdString();
        EXPECT_GE(text.topLeft.x(), content.margins.left) << text.text.toStdString();
    }
    EXPECT_EQ(holdingTheName, 1);
}

// Windows that come up over others: the duplicate-entry question keeps clear of the set-time
// window's times, and the error report stays above the replay window also where no window manager
// keeps it there (the X display of the Xvfb run has none).
TEST_F(WindowLayoutTest, DuplicateEntryAndErrorReportOpenWhereTheyAreSeen)
{
    Frm_Strivela_Marathon_settime &settime = form<Frm_Strivela_Marathon_settime>();
    auto *dual = settime.findChild<frm_dualentry *>();
    ASSERT_NE(dual, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    settime.show();
    QCoreApplication::processEvents();
    const QSize setTimeSize = settime.frameGeometry().size();
    // Placed in the middle, at the top left and at the bottom right of the screen.
    for (const QPoint at : {screen.center() - QPoint(setTimeSize.width() / 2, setTimeSize.height() / 2), screen.topLeft(),
                            screen.bottomRight() - QPoint(setTimeSize.width(), setTimeSize.height())}) {
        settime.move(at);
        QCoreApplication::processEvents();
        dual->show();
        QCoreApplication::processEvents();
        const QRect dialog = dual->frameGeometry();
        EXPECT_TRUE(screen.contains(dialog)) << at.x() << "," << at.y();
        for (const char *name : {"Label_starttime", "Label_heattime", "Label_elapsed"}) {
            const QWidget *label = settime.findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(label, nullptr) << name;
            const QRect frame = label->parentWidget()->geometry().translated(settime.mapToGlobal(QPoint(0, 0)));
            EXPECT_FALSE(dialog.intersects(frame)) << name << " under the dialog, set-time window at " << at.x() << ","
                                                   << at.y();
        }
        dual->hide();
    }
    settime.hide();

    globals::g_Compiled = true; // a report, not a development stop
    Frm_kanot_2 &replay = form<Frm_kanot_2>();
    replay.show();
    KXV_Error_Handler(QStringLiteral("Layout check"), 5, 1, QStringLiteral("Layout of Form test"));
    KXV_error_form &report = form<KXV_error_form>();
    ASSERT_TRUE(report.isVisible());
    report.move(replay.frameGeometry().center() - QPoint(report.width() / 2, report.height() / 2));
    // The replay window comes up again after the report, as after an error in its own steps.
    replay.hide();
    replay.show();
    replay.raise();
    replay.activateWindow();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "which window is on top is seen on a real display only";
    EXPECT_EQ(QApplication::topLevelAt(report.geometry().center()), &report);
}

} // namespace

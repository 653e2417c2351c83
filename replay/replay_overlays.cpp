// Texts over the replay picture: heat time and lap boxes in the overlay, large flag messages,
// the intro and the enabling of control frames. Also the file drop and the marathon layout.
#include "replay/frm_kanot_2.h"

#include "common/conversions.h"
#include "common/picture_box.h"
#include "common/time_text.h"
#include "common/twips.h"
#include "lanes/lane_drawing.h"
#include "replay/overlay_text.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {
// A gap of twips inside a frame, in the window's pixels.
int tw(int twipValue) { return twips::toPixels(double(twipValue)); }
int bottomOf(const QWidget *w) { return w->y() + w->height(); }
void setTop(QWidget *w, int top) { w->move(w->x(), top); }

// The intro picture: a plain gradient with a frame; only its size matters.
const QString kIntroName = QStringLiteral("Strivela");
const QString kIntroSlogan = QStringLiteral("Regatta Timing & Photofinish");
QFont introNameFont() { return QFont(QStringLiteral("Arial"), 128); }
QFont introSloganFont() { return QFont(QStringLiteral("Arial"), 36); }

// Wide enough for the name and the slogan, each written from 5 % of the width with as much room
// left at the right.
QImage introPicture()
{
    // Each text is measured in the font it is later drawn with, so the picture fits whichever of
    // the two comes out wider.
    const double widest = std::max(QFontMetricsF(introNameFont()).horizontalAdvance(kIntroName),
                                   QFontMetricsF(introSloganFont()).horizontalAdvance(kIntroSlogan));
    // The text may fill 90 % of the width: a widest text of 900 pixels gives a picture 1000 wide
    // and 666 high. Short texts still get at least 480 by 320.
    const int width = std::max(480, int(std::ceil(widest / 0.9)));
    QImage picture(width, std::max(320, width * 2 / 3), QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(230, 240, 255));
    gradient.setColorAt(1, QColor(150, 190, 240));
    p.fillRect(picture.rect(), gradient);
    p.setPen(QPen(QColor(0, 0, 128), 4));
    // The pen is 4 wide and centred on the rectangle's line, so the rectangle is drawn inset; on
    // the very edge, half of the frame would be cut off.
    p.drawRect(picture.rect().adjusted(2, 2, -3, -3));
    return picture;
}
// A click on the intro picture hides it.
class IntroClick : public QObject {
public:
    // The parent owns the filter and deletes it with itself. The window is merely pointed to and
    // must outlive the filter.
    IntroClick(Frm_kanot_2 *window, QObject *parent) : QObject(parent), m_window(window) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_window->Picture_intro_Click();
        // False lets the event go on to the picture itself; the filter listens without swallowing
        // anything.
        return false;
    }

private:
    Frm_kanot_2 *m_window;
};
} // namespace

// Stamps the text into m_overlay and renews the transparent copy, but paints nothing on the
// screen: the box appears when Blit_Graphics next composes the copy into the large picture. An
// empty text leaves the overlay as it is.
void Frm_kanot_2::Overlay_Time(const QString &DispTime)
{
    if (DispTime.isEmpty())
        return;
    trapped("Overlay_Time of Form frm_kanot_2", [&] {
        if (m_overlay.isNull())
            return;
        // Placed on the recording's picture, which the overlay is, whatever the display scale.
        const QPoint at = overlay_text::boxPosition(m_overlay.size(), 0.3, 0.92);
        // The box borrows the text colour of the elapsed time label, so a change of that label's
        // palette changes the stamped time as well.
        const QColor colour = m_lbl_elapsed_time->palette().color(QPalette::WindowText);
        const QImage box =
            overlay_text::textBox(DispTime, QFont(QStringLiteral("Times New Roman"), 48), colour);
        overlay_text::stampTransparentBlack(m_overlay, box, at);
        // Blit_Graphics reads the transparent copy, not m_overlay. Without this renewal the new
        // box would stay out of the picture until something else rebuilt the copy.
        m_overlayTransparent = Transparent_Overlay(m_overlay);
    });
}

// Works like Overlay_Time, but sits further to the right, at 0.75 instead of 0.3 of the width, so
// both boxes can stand on the same line. Lap 0 means there is no lap to show.
void Frm_kanot_2::Overlay_Lap(int16_t Lap)
{
    if (Lap == 0)
        return;
    trapped("Overlay_Lap of Form frm_kanot_2", [&] {
        if (m_overlay.isNull())
            return;
        const QPoint at = overlay_text::boxPosition(m_overlay.size(), 0.75, 0.92);
        const QImage box = overlay_text::textBox(QStringLiteral("Lap: ") + QString::number(Lap),
                                                 QFont(QStringLiteral("Times New Roman"), 36), QColor(0, 255, 0));
        overlay_text::stampTransparentBlack(m_overlay, box, at);
        m_overlayTransparent = Transparent_Overlay(m_overlay);
    });
}

void Frm_kanot_2::Flag_Record(const QString &msg, uint32_t mess_Color)
{
    trapped("flag_record of Form frm_kanot_2", [&] {
        P_Large_refresh();
        // The message goes straight into the large picture's image and not into m_overlay, so a
        // later Blit_Graphics does not bring it back.
        QPainter p(&m_Picture_large->image());
        p.setFont(QFont(QStringLiteral("Arial"), 72));
        // 0x00BBGGRR: red in the low byte.
        p.setPen(QColor(int(mess_Color & 0xFF), int((mess_Color >> 8) & 0xFF), int((mess_Color >> 16) & 0xFF)));
        p.drawText(QRect(5, 20, m_Picture_large->width(), m_Picture_large->height()), Qt::AlignLeft | Qt::AlignTop,
                   msg);
        // The painter has to let go of the image before the refresh shows it.
        p.end();
        P_Large_refresh();
    });
}

void Frm_kanot_2::Set_Captions()
{
    trapped("Set_Captions of Form frm_kanot_2", [this] {
        if (m_hooks.setCaptions)
            m_hooks.setCaptions();
    });
}

// Sets the frame and its direct child widgets, and goes deeper only through nested group boxes.
// Each child gets the flag itself, so enabling a frame also enables a control that had been
// disabled on its own before.
void Frm_kanot_2::EnableFrame(QWidget *InFrame, bool Flag)
{
    if (!InFrame)
        return;
    InFrame->setEnabled(Flag);
    for (QObject *child : InFrame->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Menus are widgets too and turn up among the children; they are skipped so that they keep
        // their own state, as are children that are no widgets, such as layouts.
        if (!w || qobject_cast<QMenu *>(w))
            continue;
        if (qobject_cast<QGroupBox *>(w))
            EnableFrame(w, Flag);
        else
            w->setEnabled(Flag);
    }
}

void Frm_kanot_2::Run_Intro()
{
    trapped("Run_Intro of Form Frm_kanot_2", [this] {
        auto *full = findChild<PictureBox *>(QStringLiteral("Picture_intro_2"));
        auto *intro = findChild<PictureBox *>(QStringLiteral("Picture_intro"));
        if (!full || !intro)
            return;
        if (!intro->findChild<IntroClick *>())
            intro->installEventFilter(new IntroClick(this, intro));
        const QWidget *inner = centralWidget();
        const QPoint centre(roundHalfEven(inner->width() / 2.0), roundHalfEven(inner->height() / 2.0));
        const QImage picture = introPicture();
        // Run_Intro_Loop scales by the width and height of this widget, so it must have the size
        // of the picture.
        full->resize(picture.size());
        full->image() = picture;
        {
            // The painter lives in its own block so that it has finished with the image before
            // Run_Intro_Loop scales from it.
            QPainter p(&full->image());
            p.setFont(introNameFont());
            p.setPen(QColor(0, 0, 255));
            const QFontMetricsF metrics(p.font());
            // drawText wants the baseline, so the ascent is added to put the top of the letters at
            // 5 % of the height.
            p.drawText(QPointF(0.05 * picture.width(), 0.05 * picture.height() + metrics.ascent()), kIntroName);
        }
        // Has to run before the slogan is typed: it replaces the small picture's image at each
        // step, and its last step sets the width from which the shrink factor is taken.
        Run_Intro_Loop(centre);
        // The slogan is typed under the name, one character at a time.
        const QString &slogan = kIntroSlogan;
        const QFont font = introSloganFont();
        const QFontMetricsF metrics(font);
        const double left = 0.05 * picture.width();
        const double top = 0.6 * picture.height();
        // The loop ends at 30/35 of the full size: a picture 1000 wide leaves the small one 857
        // wide, a factor of 0.857. Scaling the painter by it lets the slogan be placed in
        // full-size coordinates.
        const double shrink = double(intro->width()) / picture.width();
        for (int i = 0; i < slogan.size(); ++i) {
            QPainter p(&intro->image());
            p.setFont(font);
            p.setPen(QColor(0, 0, 255));
            p.scale(shrink, shrink);
            // Each character starts where the text before it ends, measured over the first i
            // characters; for i = 0 that is the left margin itself.
            p.drawText(QPointF(left + metrics.horizontalAdvance(slogan.left(i)), top + metrics.ascent()),
                       QString(slogan[i]));
            p.end();
            // repaint draws at once. An update would wait for the event loop, and characters could
            // then appear several at a time.
            intro->repaint();
            Do_Sleep(60, false);
        }
        Do_Sleep(1000, false);
        intro->hide();
    });
}

// Grows the small picture around the given centre in 30 steps. Both picture boxes must exist,
// which Run_Intro has checked before it calls.
void Frm_kanot_2::Run_Intro_Loop(QPoint centre)
{
    trapped("Run_Intro_Loop of Form Frm_kanot_2", [&] {
        auto *full = findChild<PictureBox *>(QStringLiteral("Picture_intro_2"));
        auto *intro = findChild<PictureBox *>(QStringLiteral("Picture_intro"));
        for (int i = 1; i <= 30; ++i) {
            intro->hide();
            // With a full width of 1000 the first step is 28 wide and the last 857. The lower
            // limit of 1 keeps a tiny picture from being scaled to nothing.
            const int w = std::max(1, int(i / 35.0 * full->width()));
            const int h = std::max(1, int(i / 35.0 * full->height()));
            intro->setGeometry(centre.x() - w / 2, centre.y() - h / 2, w, h);
            // Each step scales from the full picture and not from the step before, so the losses
            // of the fast scaling do not add up.
            intro->image() = full->image().scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            intro->show();
            intro->raise();
            intro->repaint();
            repaint();
            Do_Sleep(60, false);
        }
    });
}

void Frm_kanot_2::Picture_intro_Click()
{
    if (auto *intro = findChild<PictureBox *>(QStringLiteral("Picture_intro")))
        intro->hide();
}

// ---------------------------------------------------------------- file drop

void Frm_kanot_2::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers a drop only after the drag was accepted here. Whether the first address is a
    // local file is left to dropEvent.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Frm_kanot_2::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first file counts; dragged text or links to elsewhere are no recording.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    Handle_Open_File(urls.first().toLocalFile());
}

// ---------------------------------------------------------------- marathon layout

void Frm_kanot_2::Marathon_Options()
{
    // Each control is placed from the bottom of the one above it, so the order of the statements
    // matters: options frame, time frame, play frame, resume button, and last the frame around
    // them.
    trapped("Marathon_Options of Sub Frm_kanot_2", [this] {
        auto child = [this](const char *name) {
            auto *w = findChild<QWidget *>(QString::fromLatin1(name));
            // A missing child becomes an error for the trap instead of a null pointer. The layout
            // then stops at that point, and the steps already done stay done.
            if (!w)
                throw KxvError(kxv_err::ObjectNotSet, QStringLiteral("Object variable not set: ") +
                                                          QString::fromLatin1(name));
            return w;
        };
        auto caption = [&](const char *name, const QString &text) {
            // A child that exists but is no label is passed over without an error.
            if (auto *l = qobject_cast<QLabel *>(child(name)))
                l->setText(text);
        };
        m_Chk_Show_lanemarks->hide();
        m_Chk_Flip_Lanemarks->hide();
        m_Chk_reverse_lanes->hide();
        setTop(m_Chk_Show_Goalline, tw(240));
        setTop(m_Chk_invert_goalline, bottomOf(m_Chk_Show_Goalline) + tw(20));
        // Child positions count from the top of their frame, so the bottom of the last box plus a
        // gap is the height the frame needs.
        m_Frm_options->resize(m_Frm_options->width(), bottomOf(m_Chk_invert_goalline) + tw(40));
        child("lbl_starttime")->hide();
        m_Label_start_time->hide();
        QWidget *elapsedCaption = child("Label_elapsed_time");
        setTop(elapsedCaption, bottomOf(m_Label_heatID) + tw(40));
        caption("Label_elapsed_time", QStringLiteral("Clock time"));
        setTop(m_lbl_elapsed_time, bottomOf(elapsedCaption) + tw(20));
        QFont big = m_lbl_elapsed_time->font();
        big.setPointSize(12);
        m_lbl_elapsed_time->setFont(big);
        // The larger font needs at least 22 pixels of height. This has to be settled before the
        // next line places the video field label under it.
        m_lbl_elapsed_time->resize(m_lbl_elapsed_time->width(), std::max(m_lbl_elapsed_time->height(), 22));
        child("Label_Delta_time")->hide();
        m_Lbl_delta_time->hide();
        setTop(m_Label_video_field, bottomOf(m_lbl_elapsed_time) + tw(10));
        setTop(m_Lbl_frameno, bottomOf(m_Label_video_field) + tw(10));
        // The top follows from the options frame and the height from the last label inside, so
        // both must be final by now; the play frame is then placed under the result.
        m_Frm_time->setGeometry(m_Frm_time->x(), bottomOf(m_Frm_options) + tw(40), m_Frm_time->width(),
                                bottomOf(m_Lbl_frameno) + tw(40));
        setTop(m_Frm_play, bottomOf(m_Frm_time) + tw(40));
        caption("Lbl_heatID", QStringLiteral("File ID"));
        m_Frm_time->setTitle(QStringLiteral("Video file"));
        m_Cmd_play->hide();
        m_Frm_play->resize(m_Frm_play->width(), bottomOf(m_Slider_play) + tw(40));
        m_Frm_options->setTitle(QStringLiteral("Goalline options"));
        setTop(m_Command_resume_capture, bottomOf(m_Frm_play) + tw(80));
        // The closing margin of 20 is in pixels, unlike the gaps above, which are given in twips.
        m_Frame_Controls->resize(m_Frame_Controls->width(), bottomOf(m_Command_resume_capture) + 20);
    });
}

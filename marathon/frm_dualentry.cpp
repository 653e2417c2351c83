/*
 * Puts a question with four buttons to the operator and leaves the work behind three of them to
 * callbacks handed in through setActions, so nothing here touches result files or video. The
 * override and cancel buttons hide the dialog, which also ends a running exec(); the two show
 * buttons leave it open and pass the enabled state between them. On its way to the screen the
 * dialog goes through setVisible, which measures the owner window and takes a spot beside it from
 * placeClearOf.
 */
#include "marathon/frm_dualentry.h"

#include "common/window_positions.h"
#include "platform/dialogs.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

frm_dualentry::frm_dualentry(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_dualentry"));
    setWindowTitle(QStringLiteral("Strivela/Marathon Duplicate entry"));
    setModal(true);
    auto *layout = new QGridLayout(this);
    auto *heading = new QLabel(QStringLiteral("This Heat/Competitor has already been assigned a time!"), this);
    heading->setAlignment(Qt::AlignCenter);
    heading->setAutoFillBackground(true);
    heading->setStyleSheet(QStringLiteral("background: white;"));
    layout->addWidget(heading, 0, 0, 1, 2);
    auto button = [this, layout](const char *name, const char *text, const char *tip, int r, int c) {
        auto *b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(tip));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press one; with this off, a stray Enter cannot override an entry.
        b->setAutoDefault(false);
        layout->addWidget(b, r, c);
        return b;
    };
    m_override = button("Override", "Override old entry", "Replace earlier entry with this one", 1, 0);
    m_cancel = button("CancelButton", "Do nothing", "", 1, 1);
    m_showOld = button("Command_show_old", "Show earlier entry", "Shows the video frame for the earlier entry", 2, 0);
    m_showCurrent = button("Command_show_current", "Show current position", "Shows the current video frame", 2, 1);
    m_showCurrent->setEnabled(false);

    connect(m_override, &QPushButton::clicked, this, [this] {
        // A failed override has told the operator so itself; it is never followed by a success.
        if (m_actions.Override_Result && m_actions.Override_Result())
            platform::dialogs().messageBox(QStringLiteral("New result saved"), platform::vbOKOnly);
        // Reached after a failed override too, so the operator has to enter the time again for
        // another try.
        hide();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(m_showOld, &QPushButton::clicked, this, [this] {
        m_showOld->setEnabled(false);
        m_showCurrent->setEnabled(true);
        if (m_actions.See_Previous)
            m_actions.See_Previous();
    });
    connect(m_showCurrent, &QPushButton::clicked, this, [this] {
        m_showOld->setEnabled(true);
        m_showCurrent->setEnabled(false);
        if (m_actions.See_Current)
            m_actions.See_Current();
    });
}

// Example: keepClear at (100,100) sized 400x300, a 300x150 window and a 1920x1080 screen give
// (100,400), directly below. On a screen only 500 high, below is pushed up to y 350 and above down
// to y 0, both overlapping, so the right side wins with (500,100).
QPoint frm_dualentry::placeClearOf(const QRect &keepClear, const QSize &outerSize, const QRect &screenArea)
{
    const QPoint candidates[] = {
        {keepClear.left(), keepClear.bottom() + 1},                  // below
        {keepClear.left(), keepClear.top() - outerSize.height()},    // above
        {keepClear.right() + 1, keepClear.top()},                    // right
        {keepClear.left() - outerSize.width(), keepClear.top()},     // left
    };
    auto intoScreen = [&](QPoint at) {
        // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound
        // from falling under the lower one, which std::clamp does not allow; a window wider than
        // the screen then starts at its left edge.
        at.setX(std::clamp(at.x(), screenArea.left(), std::max(screenArea.left(), screenArea.right() + 1 - outerSize.width())));
        at.setY(std::clamp(at.y(), screenArea.top(), std::max(screenArea.top(), screenArea.bottom() + 1 - outerSize.height())));
        return at;
    };
    for (const QPoint &at : candidates) {
        const QPoint inside = intoScreen(at);
        // Tested after the push into the screen, since that push can move a candidate back over
        // keepClear.
        if (!QRect(inside, outerSize).intersects(keepClear))
            return inside;
    }
    return intoScreen(candidates[0]);
}

void frm_dualentry::setVisible(bool visible)
{
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // Placed only on the step from hidden to shown, so a repeated show does not move a dialog the
    // operator has dragged elsewhere.
    if (visible && !isVisible() && owner && owner->isVisible()) {
        // The owner's frame tells how much the window system adds around this window too.
        const QRect ownerFrame = owner->frameGeometry();
        const QRect ownerInner = owner->geometry();
        const QMargins frame(ownerInner.left() - ownerFrame.left(), ownerInner.top() - ownerFrame.top(),
                             ownerFrame.right() - ownerInner.right(), ownerFrame.bottom() - ownerInner.bottom());
        // The layout has to settle the size before the first show, or size() would not yet be the
        // one to place.
        adjustSize();
        const QSize outer = size().grownBy(frame);
        const QScreen *screen = owner->screen();
        const QRect area = screen ? screen->availableGeometry() : ownerFrame;
        window_positions::placeWindow(*this, placeClearOf(ownerFrame, outer, area));
    }
    QDialog::setVisible(visible);
}

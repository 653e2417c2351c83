/*
 * Keeps track of which keys and mouse buttons are held by watching the application's events.
 * Presses and releases feed two records: the set of Qt keys and a table of numeric vk codes, to
 * which Qt keys and mouse buttons are mapped. The setters change the same records without an
 * event. install() needs an existing application object; until it has succeeded, only the setters
 * change the state.
 */
#include "platform/key_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace platform {

namespace {

// Buttons without a code give 0, which setVk ignores.
int vkFromMouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    case Qt::BackButton: return 5;
    case Qt::ForwardButton: return 6;
    default: return 0;
    }
}

} // namespace

KeyState &KeyState::instance()
{
    static KeyState *state = new KeyState; // lives as long as the application's event filter may call it
    return *state;
}

// Called before the application object exists, it does nothing and leaves m_installed false, so a
// later call can still succeed.
void KeyState::install()
{
    if (m_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

// Qt's values for digits and letters are their character codes and pass unchanged: Key_5 gives 53,
// but with the keypad modifier 96 + 5 = 101. F1 to F24 give 112 to 135. Keys without a code give
// 0.
int KeyState::vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (modifiers & Qt::KeypadModifier) ? 96 + (qtKey - Qt::Key_0) : qtKey;
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    default: return 0;
    }
}

bool KeyState::isDown(int qtKey) const
{
    // setModifiers updates only the vk table, so these three are looked up there; the set of Qt
    // keys would miss a modifier known only from a mouse event.
    if (qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt)
        return isVkDown(vkFromQtKey(qtKey));
    return m_qtKeys.contains(qtKey);
}

bool KeyState::isVkDown(int vk) const
{
    return vk > 0 && vk < int(m_vk.size()) && m_vk.test(size_t(vk));
}

// The lowest code wins, so a held left button (1) hides a held A (65). The scan ends at 128, which
// leaves out F18 to F24, NumLock and ScrollLock.
int KeyState::firstVkDown() const
{
    for (int vk = 1; vk <= 128; ++vk) {
        if (m_vk.test(size_t(vk)))
            return vk;
    }
    return 0;
}

void KeyState::setVk(int vk, bool down)
{
    if (vk > 0 && vk < int(m_vk.size()))
        m_vk.set(size_t(vk), down);
}

void KeyState::setKeyDown(int qtKey, bool down)
{
    if (down)
        m_qtKeys.insert(qtKey);
    else
        m_qtKeys.remove(qtKey);
    setVk(vkFromQtKey(qtKey), down);
}

void KeyState::setMouseButtonDown(Qt::MouseButton button, bool down)
{
    setVk(vkFromMouseButton(button), down);
}

// Writes both states, so a modifier missing from the flags is released even if its own release was
// never seen.
void KeyState::setModifiers(Qt::KeyboardModifiers modifiers)
{
    setVk(16, modifiers & Qt::ShiftModifier);
    setVk(17, modifiers & Qt::ControlModifier);
    setVk(18, modifiers & Qt::AltModifier);
}

void KeyState::clear()
{
    m_vk.reset();
    m_qtKeys.clear();
}

// Only watches: the base class result lets the event go on to its receiver. Seeing the same press
// twice does no harm, because states are set, not counted.
bool KeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: // a key that triggers a shortcut reaches the program only as this
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool down = event->type() != QEvent::KeyRelease;
        // A held key may send repeated release and press pairs; skipping these releases keeps it
        // down until it is really let go.
        if (!down && key->isAutoRepeat())
            break;
        // Modifiers go first, so that when the key is itself Shift, Control or Alt, its own press
        // or release has the last word.
        setModifiers(key->modifiers());
        if (key->key() != 0 && key->key() != Qt::Key_unknown) {
            if (down)
                m_qtKeys.insert(key->key());
            else
                m_qtKeys.remove(key->key());
            setVk(vkFromQtKey(key->key(), key->modifiers()), down);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so it has to count as the button going
    // down.
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        setModifiers(mouse->modifiers());
        setMouseButtonDown(mouse->button(), event->type() != QEvent::MouseButtonRelease);
        break;
    }
    case QEvent::ApplicationDeactivate: // keys released in another program never reach us
        clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform

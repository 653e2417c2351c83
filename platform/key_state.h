#pragma once
#include <QObject>
#include <QSet>
#include <bitset>

namespace platform {

// Which keys and mouse buttons are held now, kept current by an application-wide event filter
// (key presses and releases, the modifiers of every key and mouse event). The program asks it
// "is F held while Exit is clicked", "is Esc the first key held". Keys are also known by the
// Windows virtual-key numbers the program's routines test (F = 70, Esc = 27, F1 = 112,
// Shift = 16, Ctrl = 17, Alt = 18, mouse buttons 1, 2 and 4).
class KeyState : public QObject {
public:
    static KeyState &instance();

    // Installs the event filter on the application (once; later calls do nothing).
    void install();

    bool isDown(int qtKey) const;
    bool isVkDown(int vk) const;
    bool ctrl() const { return isVkDown(17); }
    bool alt() const { return isVkDown(18); }
    bool shift() const { return isVkDown(16); }
    // The lowest virtual-key number from 1 to 128 that is held, else 0.
    int firstVkDown() const;

    // For tests and for events the filter cannot see.
    void setKeyDown(int qtKey, bool down);
    void setMouseButtonDown(Qt::MouseButton button, bool down);
    void setModifiers(Qt::KeyboardModifiers modifiers);
    void clear();

    // Virtual-key number of a Qt key; keypad digits (keypad modifier) are 96-105. 0 when it has none.
    static int vkFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyState() = default;
    void setVk(int vk, bool down);

    std::bitset<256> m_vk;
    QSet<int> m_qtKeys;
    bool m_installed = false;
};

inline KeyState &keyState()
{
    return KeyState::instance();
}

} // namespace platform

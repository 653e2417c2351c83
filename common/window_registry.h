#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <typeindex>

// The steps every window goes through: loaded once (hidden) on first use, asked before it
// unloads, told when it unloads.
class FormLifecycle {
public:
    virtual ~FormLifecycle() = default;
    // Runs once, right after the window is created and before it is shown.
    virtual void formLoad() {}
    // Return false to keep the window loaded (the close is cancelled).
    virtual bool formQueryUnload() { return true; }
    // Runs once, just before the window is destroyed.
    virtual void formUnload() {}
};

// Every window of the program lives here: created on first use through form<W>(), removed when
// it unloads. The program ends when the last window has unloaded.
class WindowRegistry : public QObject {
public:
    static WindowRegistry &instance();

    // The one window of class W, created and loaded on first use.
    template <class W> W &get()
    {
        static_assert(std::is_base_of_v<QWidget, W> && std::is_base_of_v<FormLifecycle, W>,
                      "a registered window is a QWidget with a FormLifecycle");
        const std::type_index key(typeid(W));
        if (auto it = m_entries.find(key); it != m_entries.end() && it->second.widget) {
            if (!it->second.unloading)
                return *static_cast<W *>(it->second.widget.data());
            // Its close box was used and its unload is still to run: that window is on its way
            // out, so it ends now and a new one is loaded.
            finishUnload(it->second.widget);
            if (auto again = m_entries.find(key); again != m_entries.end() && again->second.widget)
                return *static_cast<W *>(again->second.widget.data());
        }
        W *w = new W();
        add(key, w, w);
        return *w;
    }

    // The window of class W when it is loaded, else nullptr (never loads it).
    template <class W> W *ifLoaded() const
    {
        auto it = m_entries.find(std::type_index(typeid(W)));
        return it == m_entries.end() ? nullptr : static_cast<W *>(it->second.widget.data());
    }
    template <class W> bool isLoaded() const { return ifLoaded<W>() != nullptr; }
    template <class W> bool unload()
    {
        W *w = ifLoaded<W>();
        return w == nullptr || unload(w);
    }

    // Loaded windows by object name.
    bool isLoaded(const QString &objectName) const;
    // The loaded windows in the order they were loaded.
    QList<QWidget *> windows() const;
    int count() const;

    // Asks the window, then unloads and destroys it. False when the window refused.
    bool unload(QWidget *window);
    // Unloads every window that agrees; returns how many stayed loaded.
    int unloadAll();
    // Unloads every window without asking it (the program's exit goes ahead whatever a window says).
    void unloadAllUnasked();

    // During a window's unload step: whether it was on screen when its unload began (the registry
    // hides it first). False for a window that is not unloading.
    bool shownWhenUnloadBegan(const QWidget *window) const;

    // What happens when the last window has unloaded (default: the application's event loop ends;
    // no window, in the registry or not, can cancel that).
    void setOnEmpty(std::function<void()> onEmpty);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowRegistry();
    struct Entry {
        QPointer<QWidget> widget;
        FormLifecycle *lifecycle = nullptr;
        bool unloading = false;
        quint64 loadOrder = 0;
        bool shownAtUnload = false;
    };
    void add(std::type_index key, QWidget *widget, FormLifecycle *lifecycle);
    bool unload(QWidget *window, bool ask);
    Entry *entryOf(QWidget *widget);
    void finishUnload(QWidget *widget);
    void forget(QObject *widget);

    std::map<std::type_index, Entry> m_entries;
    std::function<void()> m_onEmpty;
    quint64 m_loadCount = 0;
    QList<const QWidget *> m_unloadingShown; // windows in their unload step that were on screen
};

// The window of class W, loaded on first use.
template <class W> W &form() { return WindowRegistry::instance().get<W>(); }

/*
 * Keeps the loaded windows in a map keyed by class and takes each from formLoad to deletion. There
 * are two ways out: unload() hides the window and finishes at once, while a close event caught by
 * eventFilter leaves the finish to the event loop. Both mark the entry as unloading and meet in
 * finishUnload, which drops the entry, runs formUnload, schedules the deletion and calls m_onEmpty
 * once the map is empty.
 */
#include "common/window_registry.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QThread>
#include <QTimer>

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry *registry = new WindowRegistry();
    return *registry;
}

WindowRegistry::WindowRegistry()
{
    // The registry, not the last visible window, decides when the program ends:
    // windows are hidden and shown again all the time.
    QApplication::setQuitOnLastWindowClosed(false);
    // exit, not quit: quit first asks every window shown on screen to close, and one that refuses
    // (a window made outside the registry) would cancel the end and keep a program without windows.
    m_onEmpty = [] {
        QTimer::singleShot(0, qApp, [] {
            if (QThread::currentThread()->loopLevel() > 0)
                QCoreApplication::exit(0);
        });
    };
}

void WindowRegistry::setOnEmpty(std::function<void()> onEmpty) { m_onEmpty = std::move(onEmpty); }

void WindowRegistry::add(std::type_index key, QWidget *widget, FormLifecycle *lifecycle)
{
    // Entered before formLoad runs, so a form<W>() call for the same class from inside it finds
    // this window instead of creating another.
    m_entries[key] = Entry{widget, lifecycle, false, ++m_loadCount};
    widget->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this](QObject *o) { forget(o); });
    lifecycle->formLoad();
}

WindowRegistry::Entry *WindowRegistry::entryOf(QWidget *widget)
{
    for (auto &[key, entry] : m_entries)
        if (entry.widget == widget)
            return &entry;
    return nullptr;
}

bool WindowRegistry::isLoaded(const QString &objectName) const
{
    for (const auto &[key, entry] : m_entries)
        if (entry.widget && entry.widget->objectName() == objectName)
            return true;
    return false;
}

QList<QWidget *> WindowRegistry::windows() const
{
    // In the order the windows were loaded: the last loaded is the first to go.
    std::vector<const Entry *> loaded;
    for (const auto &[key, entry] : m_entries)
        if (entry.widget)
            loaded.push_back(&entry);
    // The map's own order is by type_index, which says nothing about when a window was loaded.
    std::sort(loaded.begin(), loaded.end(), [](const Entry *a, const Entry *b) { return a->loadOrder < b->loadOrder; });
    QList<QWidget *> list;
    for (const Entry *entry : loaded)
        list.append(entry->widget);
    return list;
}

int WindowRegistry::count() const { return windows().size(); }

bool WindowRegistry::unload(QWidget *window) { return unload(window, true); }

bool WindowRegistry::unload(QWidget *window, bool ask)
{
    Entry *entry = entryOf(window);
    if (entry == nullptr)
        return true;
    // Its unload has already begun, from a close event or from a call that hide() below led back
    // here; true is returned without a second formUnload.
    if (entry->unloading)
        return true;
    if (ask && !entry->lifecycle->formQueryUnload())
        return false;
    entry->unloading = true;
    // Read before hide(), after which it would be false.
    entry->shownAtUnload = window->isVisible();
    window->hide();
    finishUnload(window);
    return true;
}

int WindowRegistry::unloadAll()
{
    int refused = 0;
    // windows() returns a separate list, so finishUnload can erase map entries while this loop
    // runs.
    for (QWidget *w : windows())
        if (!unload(w))
            ++refused;
    return refused;
}

void WindowRegistry::unloadAllUnasked()
{
    for (QWidget *w : windows())
        unload(w, false);
}

bool WindowRegistry::shownWhenUnloadBegan(const QWidget *window) const
{
    return window != nullptr && m_unloadingShown.contains(window);
}

void WindowRegistry::finishUnload(QWidget *window)
{
    Entry *entry = entryOf(window);
    // The call queued by eventFilter may come after get() or another path has finished this
    // window; with its entry gone, formUnload does not run twice.
    if (entry == nullptr)
        return;
    // Copied out because forget() erases the entry that holds it.
    FormLifecycle *lifecycle = entry->lifecycle;
    const bool shown = entry->shownAtUnload;
    forget(window);
    if (shown)
        m_unloadingShown.append(window);
    lifecycle->formUnload();
    m_unloadingShown.removeAll(window);
    window->removeEventFilter(this);
    window->deleteLater();
    // Tested after formUnload, so a window loaded during that step keeps the registry from
    // counting as empty.
    if (m_entries.empty() && m_onEmpty)
        m_onEmpty();
}

void WindowRegistry::forget(QObject *widget)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // When destroyed() arrives the QPointer is already null, so comparing pointers alone would
        // miss the entry.
        if (it->second.widget.isNull() || it->second.widget == widget)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

bool WindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    Entry *entry = widget ? entryOf(widget) : nullptr;
    if (entry == nullptr || entry->unloading)
        return false;
    // The close box unloads the window, unless the window says no.
    if (!entry->lifecycle->formQueryUnload()) {
        event->ignore();
        return true;
    }
    entry->unloading = true;
    entry->shownAtUnload = widget->isVisible();
    // Deferred so that Qt finishes handling the close event first; the QPointer covers a window
    // deleted before the timer fires.
    QTimer::singleShot(0, this, [this, p = QPointer<QWidget>(widget)] {
        if (p)
            finishUnload(p);
    });
    return false;
}

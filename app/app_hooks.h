#pragma once
// What the start-up, settings and about windows ask of the program once it is put together
// (the replay window's menu, the benchmark report, the windows that follow the checks). The
// program fills this once at start-up; tests install their own. An empty member does nothing.
#include <QString>
#include <QStringList>
#include <functional>

// The legacy start window's quality option captions in index order, and the step that selects
// option i (which runs that option's own step).
struct QualityOptions {
    std::function<QStringList()> captions{};
    std::function<bool(int index)> isSelected{};
    std::function<void(int index)> select{};
};

struct AppHooks {
    // The start-up window the software checks lead to.
    std::function<void()> showStartWindow{};
    // Whether another copy of the program runs; empty = none (main holds the single-instance lock).
    std::function<bool()> previousInstance{};
    // The start-up window's "About" and "JPEG Benchmark" commands.
    std::function<void()> showAbout{};
    std::function<void()> runBenchmark{};
    // Ctrl with the about box's hidden key shows the replay window's "Specials" menu.
    std::function<void()> showSpecialsMenu{};
    // The capture library's build text in the about box; empty = the program's own build.
    std::function<QString()> captureBuildText{};
    // "Close" of the settings window: the start-up window shows the settings again.
    std::function<void()> displaySettings{};
    // Loads the saved settings through the settings window (a step of the initialisation).
    std::function<void()> loadSettings{};
    // The initial quality read at start-up selects one of these; empty captions = no such window.
    QualityOptions qualityOptions{};
};

const AppHooks &appHooks();
void installAppHooks(AppHooks hooks);

#pragma once
// What the marathon windows ask of the replay window and the open recording. The program fills
// these when it is put together; an empty member does nothing (or answers empty / false).
#include <QString>
#include <cstdint>
#include <functional>

namespace marathon {

struct MarathonLinks {
    // Replay window.
    std::function<bool()> replayVisible;
    std::function<void()> sliderFocus;          // SliderPlay_Focus
    std::function<void()> redrawField;          // Slider_play_Scroll at the slider's position
    std::function<void(int frame)> showFrame;   // slider := frame, then Slider_play_Scroll
    std::function<int32_t()> displayedField;    // the slider position of the field shown; 0: none
    // The program-wide video file object.
    std::function<bool()> recordingOpen;        // File_open
    std::function<QString()> recordingPath;     // File_name
    std::function<bool(const QString &path)> openRecording;
    std::function<QString()> recordingComputerName;
    std::function<QString()> recordingEventName;
    // The recording open in the replay is a marathon one (g_Marathon_Recording).
    std::function<bool()> marathonRecording;
    // The program: its shutdown routine (Strivela_exit), and its end at once without it.
    std::function<void()> exitProgram;
    std::function<void()> endProgram;
    // The set-time window (loaded on first use) takes the heat picked in the heat window.
    std::function<void(const QString &heat, const QString &name, const QString &start)> showHeatInSetTime;
};

MarathonLinks &links();

} // namespace marathon

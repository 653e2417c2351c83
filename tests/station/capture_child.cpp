// Captures into a heat's recording until it is killed: the crash test's child.
// Usage: station_capture_child <data folder> <capture folder>
// Prints "path <recording>" once, then "frames <n>" after each appended frame.
#include "tests/station/station_test_support.h"

#include <QApplication>
#include <QThread>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    station_test::useSyntheticCamera();
    station_test::setGlobals(QString::fromLocal8Bit(argv[1]));
    platform::ManualClock clock(100000);
    platform::setClock(&clock);
    platform::ScriptedDialogs dialogs; // any question is answered with its cancel answer
    platform::setDialogs(&dialogs);
    capture_fault::setFlushEvents([] {});

    station::CaptureStation st;
    st.setCaptureFolder(QString::fromLocal8Bit(argv[2]));
    st.Set_OBJ_Capture_Crop();
    st.Start_Camera();
    station_test::frames(st, clock, 140);
    st.setHeatId(0, QStringLiteral("K1"));
    st.Command_newFile_Click(0);
    st.Handle_Start_Event(0, false);
    st.Handle_Capture_Start(0);
    if (!st.capturing())
        return 3;
    std::printf("path %s\n", st.panel(0).fileLabel.toLocal8Bit().constData());
    std::fflush(stdout);
    for (;;) {
        station_test::frames(st, clock, 1);
        std::printf("frames %d\n", st.framesWritten());
        std::fflush(stdout);
        QThread::msleep(2);
    }
}

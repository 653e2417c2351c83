#pragma once
// The common frame of the program's benchmark executables: an offscreen application, the
// synthetic camera as the only capture source and a throwaway data folder.
#include "common/globals.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

namespace bench {

// Runs the benchmarks named on the command line. beforeRun runs once the application and
// data folder exist, afterRun before they go (window clean-up and the like).
inline int runBenchmarks(int argc, char** argv, const std::function<void()>& beforeRun = {},
                         const std::function<void()>& afterRun = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("STRIVELA_CAPTURE", "synthetic");
    QApplication app(argc, argv);
    QTemporaryDir data;
    globals::setDataFolder(data.path());
    if (beforeRun)
        beforeRun();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (afterRun)
        afterRun();
    return 0;
}

} // namespace bench

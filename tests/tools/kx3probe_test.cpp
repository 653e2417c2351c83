// The probe answers for every damaged recording instead of crashing.
#include "tests/tools/kx3_synth.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ProbeRun {
    // Starts as a crash, so a run counts as normal only when the process reports it.
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString output;
};

// Runs the probe as a separate process, so a crash shows up as an exit status instead of ending
// the tests. Only standard output is collected, after waiting up to 30 seconds.
ProbeRun probe(const QString &path)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral(KX3PROBE), {QStringLiteral("info"), path});
    p.waitForFinished(30000);
    return {p.exitStatus(), QString::fromLocal8Bit(p.readAllStandardOutput())};
}

TEST(Kx3Probe, DamagedRecordingsGetAnAnswerNeverACrash)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.kx3"));
    kx3synth::Options o;
    o.frames = 4;
    o.bufferSize = 8000;
    ASSERT_EQ(kx3synth::makeRecording(good, o), QString());
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The file must reach past its header block, because the overwriting below uses positions 0 to
    // 32015.
    ASSERT_GT(bytes.size(), 32016);

    const ProbeRun whole = probe(good);
    EXPECT_EQ(whole.status, QProcess::NormalExit);
    EXPECT_TRUE(whole.output.contains(QStringLiteral("open=True"))) << whole.output.toStdString();

    // Cut short at many places, and bytes of the header block overwritten.
    QRandomGenerator random(15);
    // Even cases cut the file, possibly inside the header block; odd ones overwrite up to 16
    // different bytes. The fixed seed makes a failing case number repeatable.
    for (int i = 0; i < 40; ++i) {
        QByteArray damaged = bytes;
        if (i % 2 == 0) {
            damaged.truncate(int(random.bounded(quint32(bytes.size()))));
        } else {
            for (int k = 0; k < 16; ++k)
                damaged[int(random.bounded(32016u))] = char(random.bounded(256u));
        }
        const QString path = dir.filePath(QStringLiteral("damaged%1.kx3").arg(i));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        // Closing flushes the bytes before the other process opens the file.
        out.close();
        const ProbeRun r = probe(path);
        EXPECT_EQ(r.status, QProcess::NormalExit) << "case " << i << ": " << r.output.toStdString();
        // Either open=True or open=False will do; what counts is that an answer came.
        EXPECT_TRUE(r.output.contains(QStringLiteral("open="))) << "case " << i << ": " << r.output.toStdString();
    }
}

} // namespace

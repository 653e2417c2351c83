/*
 * Runs the real executable as a child process through one scripted session and lets a test read
 * what it left. Starting writes the answers to a file, passes the script, the operator steps and
 * the switches in environment variables and launches the program; the test then waits for the end
 * and reads the logs. Those files are named after the data folder plus a suffix, so two runners on
 * one folder share them and must run one after the other. The free functions prepare camera
 * settings and talk to the simulated control box.
 */
#include "tests/app_integration/program_runner.h"

#include "common/globals.h"
#include "platform/capture_synthetic.h"
#include "platform/ini_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

namespace strivela::test {

ProgramRunner::ProgramRunner(QString dataDir) : m_dataDir(std::move(dataDir)) {}

// A test that leaves early on a failed assertion still ends its program here.
ProgramRunner::~ProgramRunner()
{
    if (running()) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ProgramRunner::start(const ProgramRunOptions &options)
{
    // For ".../data" this is ".../data.answers", beside the folder and not in it, so the program
    // finds the folder as the test left it.
    const QString script = m_dataDir + ".answers";
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(options.answers.join('\n').toUtf8() + "\n");
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("STRIVELA_DIALOG_SCRIPT", script);
    env.insert("STRIVELA_DIALOG_LOG", m_dataDir + ".dialogs");
    env.insert("STRIVELA_CAPTURE", "synthetic");
    if (options.manualCamera)
        env.insert("STRIVELA_SYNTHETIC_MANUAL", "1");
    else
        env.remove("STRIVELA_SYNTHETIC_MANUAL");
    env.insert("STRIVELA_NO_START_ANIMATION", "1");
    env.insert("STRIVELA_SOUND", "off");
    env.insert("STRIVELA_OPERATOR_STEPS", options.steps);
    // Values inherited from the shell that runs the tests would otherwise change the session.
    env.remove("STRIVELA_DATA_DIR");
    env.remove("STRIVELA_CLOCK_OFFSET_MS");
    env.remove("STRIVELA_START_LINK_PORT");
    // Applied last, so a test can override the defaults above or set a removed variable again.
    for (const auto &[name, value] : options.environment)
        env.insert(name, value);
    m_process.setProcessEnvironment(env);
    // Into files, so a chatty program never blocks on a full pipe while the test waits elsewhere.
    m_process.setStandardOutputFile(m_dataDir + ".stdout");
    m_process.setStandardErrorFile(m_dataDir + ".stderr");
    if (options.recording.isEmpty()) {
        m_process.start(STRIVELA_EXE, {"--data-dir", m_dataDir});
    } else {
        // Arguments given as text cannot carry every byte of a file name: the shell makes the
        // name's bytes from octal escapes.
        QString escaped;
        // Printable ASCII stays as it is; other bytes and the backslash become \0 and three octal
        // digits, so 0xff turns into \0377, which printf's %b turns back.
        for (const char c : options.recording) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && byte != '\\')
                escaped += QLatin1Char(c);
            else
                escaped += QStringLiteral("\\0%1").arg(uint(byte), 3, 8, QLatin1Char('0'));
        }
        // With exec the program takes the shell's place, so a later kill reaches the program
        // itself.
        m_process.start("/bin/sh", {"-c", R"sh(exec "$0" --data-dir "$1" "$(printf '%b' "$2")")sh", STRIVELA_EXE,
                                    m_dataDir, escaped});
    }
    return m_process.waitForStarted(30000);
}

// False means that the time ran out and the program was killed, so its logs may stop midway.
bool ProgramRunner::waitForEnd(int timeoutMs)
{
    if (m_process.waitForFinished(timeoutMs))
        return true;
    m_process.kill();
    m_process.waitForFinished(10000);
    return false;
}

QString ProgramRunner::dialogLog() const
{
    return QString::fromUtf8(readAll(m_dataDir + ".dialogs"));
}

QString ProgramRunner::errors() const { return QString::fromLocal8Bit(readAll(m_dataDir + ".stderr")); }

QString ProgramRunner::dataFile(const QString &name) const { return QDir(m_dataDir).filePath(name); }

bool writeSyntheticCameraSettings(const QString &dataDir, const QString &captureFolder)
{
    const QString ini = QDir(dataDir).filePath(globals::kIniFileName);
    return platform::IniFile::write(ini, "capturesettings", "friendlyname", platform::SyntheticCamera::kFriendlyName) &&
           platform::IniFile::write(ini, "capturesettings", "videoproperty",
                                    QString::number(int(platform::SyntheticCamera::Rate::Progressive50))) &&
           platform::IniFile::write(ini, "Canoe", "save_folder1", captureFolder);
}

std::string boxCommand(QLocalSocket &socket, const QByteArray &line)
{
    socket.write(line + '\n');
    socket.flush();
    QByteArray reply;
    (void)QTest::qWaitFor([&] {
        // A reply may come in pieces, so they are gathered until a line break, a lost connection
        // or the time limit; the result can then be partial or empty.
        reply += socket.readAll();
        return reply.endsWith('\n') || socket.state() != QLocalSocket::ConnectedState;
    }, 60000);
    return reply.trimmed().toStdString();
}

} // namespace strivela::test

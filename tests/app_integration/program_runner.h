#pragma once
// The real executable, started offscreen on its own data folder with scripted answers and operator
// steps, with the synthetic camera as its only video source.
#include <QProcess>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

#include <utility>

namespace strivela::test {

struct ProgramRunOptions {
    QStringList answers;       // one per question, in order
    QString steps;             // STRIVELA_OPERATOR_STEPS
    bool manualCamera = false; // frames only when stepped (none in a whole-program run)
    QList<std::pair<QString, QString>> environment; // more variables for the program
    QByteArray recording; // a recording to name on the command line, as its file name's bytes
};

// What the source window and the capture folder chooser save: the synthetic camera at 50
// progressive frames a second and the capture folder, in the settings file of the data folder.
bool writeSyntheticCameraSettings(const QString &dataDir, const QString &captureFolder);

// One command line to the simulated box's socket; its reply without the line end.
std::string boxCommand(QLocalSocket &socket, const QByteArray &line);

class ProgramRunner {
public:
    explicit ProgramRunner(QString dataDir);
    ~ProgramRunner();

    // Starts the program; false when it did not start.
    bool start(const ProgramRunOptions &options);
    // Waits for the program's end; false (and the program killed) when it did not end in time.
    bool waitForEnd(int timeoutMs);

    int exitCode() const { return m_process.exitCode(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    QString dialogLog() const;
    QString errors() const;
    QString dataFile(const QString &name) const;

private:
    QString m_dataDir;
    QProcess m_process;
};

} // namespace strivela::test

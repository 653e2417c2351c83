// The heat walk of the README, run from the README's own lines: the script under the marker
// "<!-- heat walk -->" is cut out of README.md and run as it stands, with the built program, in a
// fresh folder. Then its results are read back: the recording, the CSV and XML exports and the PDF.
#include "platform/dialogs.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

constexpr int kWalkTimeoutMs = 300000;

// The lines of the first "```sh" block after the marker line; empty when there is none.
QString scriptAfterMarker(const QString &readme, const QString &marker)
{
    const QStringList lines = readme.split(QLatin1Char('\n'));
    qsizetype i = lines.indexOf(marker);
    if (i < 0)
        return {};
    while (++i < lines.size() && lines[i].trimmed() != QLatin1String("```sh")) {
    }
    QStringList script;
    while (++i < lines.size() && lines[i].trimmed() != QLatin1String("```"))
        script << lines[i];
    return i < lines.size() ? script.join(QLatin1Char('\n')) + QLatin1Char('\n') : QString();
}

QString textOf(const QString &path) { return QString::fromUtf8(strivela::test::readAll(path)); }

TEST(ReadmeHeatWalk, TheReadmesScriptWalksOneHeatFromAnEmptyDataFolder)
{
    const QString readme = textOf(QStringLiteral(STRIVELA_README));
    const QString script = scriptAfterMarker(readme, QStringLiteral("<!-- heat walk -->"));
    ASSERT_FALSE(script.isEmpty()) << "README.md has no heat walk";

    strivela::test::TempDataDir dir;
    const QString walk = dir.file(QStringLiteral("walk"));
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STRIVELA"), QStringLiteral(STRIVELA_EXE));
    env.insert(QStringLiteral("WALK"), walk);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char *name : {"STRIVELA_DATA_DIR", "STRIVELA_DIALOG_SCRIPT", "STRIVELA_DIALOG_LOG", "STRIVELA_OPERATOR_STEPS",
                             "STRIVELA_SYNTHETIC_MANUAL", "STRIVELA_CLOCK_OFFSET_MS", "STRIVELA_START_LINK_PORT"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("STRIVELA_START_LINK_PORT"), QStringLiteral("0"));
    bash.setProcessEnvironment(env);
    bash.setWorkingDirectory(dir.path());
    bash.setStandardOutputFile(dir.file(QStringLiteral("walk.stdout")));
    bash.setStandardErrorFile(dir.file(QStringLiteral("walk.stderr")));
    bash.start(QStringLiteral("bash"), {QStringLiteral("-euc"), script});
    ASSERT_TRUE(bash.waitForStarted(30000));
    const bool ended = bash.waitForFinished(kWalkTimeoutMs);
    if (!ended)
        bash.kill();
    const QString errors = textOf(dir.file(QStringLiteral("walk.stderr")));
    const QString dialogs = textOf(walk + QStringLiteral("/dialogs.log"));
    ASSERT_TRUE(ended) << errors.toStdString();
    ASSERT_EQ(bash.exitCode(), 0) << errors.toStdString() << dialogs.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("operator step not found"))) << errors.toStdString();

    // From the first question to the last: the settings file created, nothing unexpected, the exit.
    EXPECT_TRUE(dialogs.startsWith(
        QStringLiteral("msgbox\tStrivela HDMI\t.INI file not found! Create one? (No exits program)\tYes\n")))
        << dialogs.toStdString();
    EXPECT_FALSE(dialogs.contains(QStringLiteral("UNEXPECTED"))) << dialogs.toStdString();
    EXPECT_FALSE(dialogs.contains(QStringLiteral("report\t"))) << dialogs.toStdString();
    EXPECT_TRUE(dialogs.endsWith(QStringLiteral("msgbox\tStrivela Exit\tExiting Strivela_HDMI, are you sure?\tOK\n")))
        << dialogs.toStdString();
    EXPECT_TRUE(QFile::exists(walk + QStringLiteral("/data/Strivela_HDMI.ini")));

    // One recording of heat 7 in the capture folder.
    const QStringList recordings =
        QDir(walk + QStringLiteral("/capture")).entryList({QStringLiteral("*Heat7 *.kx3")}, QDir::Files);
    EXPECT_EQ(recordings.size(), 1) << recordings.join(QLatin1Char('|')).toStdString();

    // Three judged lanes in both exports: places 1 to 3, lanes 1, 3 and 5 (lane 5 on the last field).
    const QString csv = textOf(walk + QStringLiteral("/export/SV_Result_Heat7.csv"));
    const QStringList rows = csv.split(QStringLiteral("\r\n"));
    QStringList places;
    for (const QString &row : rows)
        if (const auto m = QRegularExpression(QStringLiteral("^([123]);([135]);")).match(row); m.hasMatch())
            places << m.captured(1) + QLatin1Char('/') + m.captured(2);
    EXPECT_EQ(places, (QStringList{"1/1", "2/3", "3/5"})) << csv.toStdString();
    // The XML file is named by the recording's file name up to its first "_": "SV_Result_Heat7 <year>.xml".
    const QStringList xmlFiles =
        QDir(walk + QStringLiteral("/export")).entryList({QStringLiteral("SV_Result_Heat7*.xml")}, QDir::Files);
    ASSERT_EQ(xmlFiles.size(), 1) << xmlFiles.join(QLatin1Char('|')).toStdString();
    const QString xml = textOf(walk + QStringLiteral("/export/") + xmlFiles.first());
    EXPECT_EQ(xml.count(QStringLiteral("<competitor ")), 3) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<heat id=\"7\""))) << xml.toStdString();

    // The result page printed into the PDF file.
    const QString pdf = walk + QStringLiteral("/results.pdf");
    ASSERT_TRUE(strivela::test::readAll(pdf).startsWith("%PDF")) << pdf.toStdString();
    if (const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext")); !pdftotext.isEmpty()) {
        QProcess text;
        text.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(page.contains(QStringLiteral("Heat"))) << page.toStdString();
    }
}

} // namespace

/*
 * Gives a whole-program test its own data and capture folders and, on request, points the test
 * process's platform layer at a third folder and scripted dialogs until teardown.
 */
#include "tests/app_integration/program_folders.h"

#include "platform/data_dir.h"
#include "tests/app_integration/program_runner.h"

#include <QDir>
#include <QStringList>

namespace strivela::test {

QString message(const QString &text)
{
    return QStringLiteral("msgbox\tStrivela HDMI\t") + text + QStringLiteral("\tOK\n");
}

void ProgramFoldersTest::SetUp()
{
    for (const QString &folder : {m_data, m_capture})
        ASSERT_TRUE(QDir().mkpath(folder));
}

void ProgramFoldersTest::TearDown()
{
    if (!m_readingApart)
        return;
    // The dialogs are a member of this fixture, so the global pointer to them must be dropped
    // before the fixture is destroyed.
    platform::setDialogs(nullptr);
    platform::setDataDirOverride({});
}

bool ProgramFoldersTest::saveSyntheticCamera() const { return writeSyntheticCameraSettings(m_data, m_capture); }

bool ProgramFoldersTest::readRecordingsApart()
{
    const QString reader = m_dir.file(QStringLiteral("reader"));
    // Failing here leaves the globals untouched and the flag false, so TearDown has nothing to
    // undo.
    if (!QDir().mkpath(reader))
        return false;
    platform::setDataDirOverride(reader);
    platform::setDialogs(&m_readerDialogs);
    m_readingApart = true;
    return true;
}

QString ProgramFoldersTest::recordingOf(const QString &id) const
{
    // The space after the id ends it: id 2 matches "Heat2 " but not "Heat22 ".
    const QStringList found = QDir(m_capture).entryList({"*Heat" + id + " *.kx3"}, QDir::Files, QDir::Name);
    return found.size() == 1 ? QDir(m_capture).filePath(found.first()) : QString();
}

} // namespace strivela::test

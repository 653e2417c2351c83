#pragma once
#include <QString>
#include <QTemporaryDir>

namespace strivela::test {

// Folder of the checked-in fixture files (tests/fixtures).
QString fixturesDir();

// A fresh data folder for one test; removed when it goes out of scope.
class TempDataDir {
public:
    TempDataDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Whole file as bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);

} // namespace strivela::test

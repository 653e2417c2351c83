/*
 * Finds the fixture folder, where a non-empty STRIVELA_FIXTURES variable wins over the compiled-in
 * path, and reads files whole for the tests.
 */
#include "tests/support/test_support.h"

#include <QFile>

namespace strivela::test {

QString fixturesDir()
{
    const QString set = QString::fromLocal8Bit(qgetenv("STRIVELA_FIXTURES"));
    return set.isEmpty() ? QStringLiteral(STRIVELA_FIXTURES_DIR) : set;
}

TempDataDir::TempDataDir() = default;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace strivela::test

#include "tests/support/test_support.h"

#include <QFile>

namespace strivela::test {

QString fixturesDir()
{
    return QString::fromLocal8Bit(qgetenv("STRIVELA_FIXTURES"));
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

#include "replay/older_recordings.h"

#include <QFileInfo>
#include <QStringList>

namespace replay {

QString openDialogFilter()
{
    return QStringLiteral("Strivela Files (*.kx3);;Older recordings (*.kx1 *.kx2 *.dv *.sdv *.avi)");
}

bool isOlderRecording(const QString &path)
{
    static const QStringList older = {QStringLiteral("kx1"), QStringLiteral("kx2"), QStringLiteral("dv"),
                                      QStringLiteral("sdv"), QStringLiteral("avi")};
    return older.contains(QFileInfo(path).suffix().toLower());
}

} // namespace replay

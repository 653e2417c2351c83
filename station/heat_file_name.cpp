#include "station/heat_file_name.h"

#include "app/common/file_name_helpers.h"

namespace station {

QString Heat_File_Name(const QString &folder, const QString &eventName, const QString &heatId, const QDateTime &when)
{
    // A separator in the Heat ID would put the recording into another folder.
    QString id = heatId;
    id.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString name = eventName + QStringLiteral("Heat") + id + QLatin1Char(' ') +
                         when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".kx3");
    return Safe_Name(Join_Path(folder, name));
}

} // namespace station

#include "station/heat_file_name.h"

#include "common/file_name_helpers.h"

namespace station {

namespace {
// A separator typed into the event name or the Heat ID would put the recording into another folder.
QString withoutSeparators(QString text)
{
    return text.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
}
} // namespace

QString Heat_File_Name(const QString &folder, const QString &eventName, const QString &heatId, const QDateTime &when)
{
    QString name = withoutSeparators(eventName) + QStringLiteral("Heat") + withoutSeparators(heatId) +
                   QLatin1Char(' ') + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".kx3");
    // A name beginning with a dot would be hidden in the capture folder.
    for (qsizetype i = 0; i < name.size() && name.at(i) == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return Safe_Name(Join_Path(folder, name));
}

} // namespace station

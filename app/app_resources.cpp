/*
 * Finds embedded resources by name, registering them once before the first look-up.
 */
#include "app/app_resources.h"

#include <QDir>
#include <QFile>

void Init_App_Resources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Q_INIT_RESOURCE(resources);
}

QByteArray Load_Custom_Resource(const QString &name)
{
    Init_App_Resources();
    // The startup folder is searched first and wins over an equal name in the custom one. An entry
    // that cannot be opened is passed over.
    for (const QString &prefix : {QStringLiteral(":/startup"), QStringLiteral(":/custom")}) {
        const QDir dir(prefix);
        for (const QString &entry : dir.entryList(QDir::Files)) {
            if (entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            QFile file(dir.filePath(entry));
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
    }
    return {};
}

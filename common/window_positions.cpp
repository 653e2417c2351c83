#include "common/window_positions.h"

#include "common/conversions.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/twips.h"
#include "common/kxv_error.h"
#include "platform/dialogs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace window_positions {

namespace {
constexpr int32_t kOffScreenLimit = -150;
}

QString entryText(int32_t left, int32_t top, int32_t width, int32_t height)
{
    return QString::number(left) + QLatin1Char(',') + QString::number(top) + QLatin1Char(',') +
           QString::number(width) + QLatin1Char(',') + QString::number(height);
}

bool mayStore(int32_t left, int32_t top, int monitorCount)
{
    if (monitorCount == 1 && (left < kOffScreenLimit || top < kOffScreenLimit))
        return false;
    return true;
}

bool applyEntry(const QString &entry, FormPos &pos, bool multiMonitor, const QSize &screenTwips)
{
    const QStringList fields = entry.split(QLatin1Char(','));
    if (fields.size() < 2)
        return false;
    try {
        const int32_t left = cInt32(fields[0]);
        if (left > 0)
            pos.left = left;
        const int32_t top = cInt32(fields[1]);
        if (top > 0)
            pos.top = top;
        if (fields.size() > 2)
            pos.width = cInt32(fields[2]);
        if (fields.size() > 3)
            pos.height = cInt32(fields[3]);
    } catch (const KxvError &) {
        return false;
    }
    if (pos.left < kOffScreenLimit)
        pos.left = 0;
    if (pos.top < kOffScreenLimit)
        pos.top = 0;
    if (!multiMonitor) {
        if (pos.left > screenTwips.width())
            pos.left = 0;
        if (pos.top > screenTwips.height())
            pos.top = 0;
    }
    return true;
}

QSize primaryScreenTwips()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QSize px = screen->size();
    return QSize(twips::fromPixels(px.width()), twips::fromPixels(px.height()));
}

} // namespace window_positions

void Store_Form_Pos(const QString &formName, int32_t left, int32_t top, int32_t width, int32_t height)
{
    try {
        if (!window_positions::mayStore(left, top, globals::g_Monitor_Count))
            return;
        // A failed write is reported by Write_INI itself.
        Write_INI(window_positions::kSection, formName, window_positions::entryText(left, top, width, height),
                  globals::g_INI_Path);
    } catch (const std::exception &) {
        platform::dialogs().messageBox(QStringLiteral("Store_Form_Pos error") + QStringLiteral("2"), platform::vbOKOnly);
    }
}

bool Get_Form_Pos(const QString &formName, int32_t &left, int32_t &top, int32_t &width, int32_t &height,
                  bool multiMonitor)
{
    const QString entry = Read_INI(window_positions::kSection, formName, globals::g_INI_Path, QStringLiteral("0,0"));
    FormPos pos{left, top, width, height};
    const bool ok = window_positions::applyEntry(entry, pos, multiMonitor, window_positions::primaryScreenTwips());
    if (!ok) {
        if (globals::g_Compiled)
            platform::dialogs().messageBox(QStringLiteral("Get_Form_Pos error ") + formName, platform::vbOKOnly);
        return false;
    }
    left = pos.left;
    top = pos.top;
    width = pos.width;
    height = pos.height;
    return true;
}

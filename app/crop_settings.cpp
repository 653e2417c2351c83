/*
 * Turns crop texts and saved option numbers into checked values, and a crop size into camera
 * settings. Both parsers answer nullopt for bad input instead of a substitute value. askCustomCrop
 * runs the operator's answer through parseCropText, so what it returns can be parsed again.
 */
#include "app/crop_settings.h"

#include "platform/dialogs.h"

#include <QRegularExpression>

namespace crop_settings {

const QStringList &presetCaptions()
{
    static const QStringList captions = {QStringLiteral("332*756"),  QStringLiteral("332*880"),
                                         QStringLiteral("440*1080"), QStringLiteral("400*1400"),
                                         QStringLiteral("600*1600"), QStringLiteral("756*332"),
                                         QStringLiteral("1080*440")};
    return captions;
}

std::optional<SizeWH> parseCropText(const QString &text)
{
    // Width and height are the first two parts; any further "*" parts are ignored.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,5})\\s*\\*\\s*(\\d{1,5})\\s*(\\*.*)?$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    // The pattern admits five digits, so 40000 gets this far; the range test must come before the
    // narrowing to int16_t.
    if (w < 1 || w > 32767 || h < 1 || h > 32767)
        return std::nullopt;
    return SizeWH{int16_t(w), int16_t(h)};
}

AppliedCrop applyCrop(SizeWH crop)
{
    AppliedCrop applied;
    // 440*1080 stays as it is. 400*1400 counts as rotated: the capture crop becomes 1400 by 400,
    // while the image size remains 400 by 1400.
    applied.rotated = crop.height >= 1081;
    applied.captureCrop = applied.rotated ? SizeWH{crop.height, crop.width} : crop;
    applied.imageSize = crop;
    return applied;
}

std::optional<int> parseCropIndex(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,3}\\s*$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int index = text.trimmed().toInt();
    // The pattern lets 8 to 999 through; they are refused here.
    if (index < 0 || index > kCustomIndex)
        return std::nullopt;
    return index;
}

std::optional<QString> askCustomCrop(const QString &current)
{
    const QString answer = platform::dialogs().inputBox(QStringLiteral("Enter crop size!"),
                                                        QStringLiteral("Custom crop size"), current);
    if (answer.isEmpty())
        return std::nullopt; // cancelled: the saved crop stays
    const std::optional<SizeWH> crop = parseCropText(answer);
    if (!crop) {
        platform::dialogs().messageBox(
            QStringLiteral("A crop size is width*height in whole pixels, for example 440*1080.\r\n\"%1\" was not saved.")
                .arg(answer),
            platform::vbOKOnly | platform::vbExclamation, QStringLiteral("Custom crop size"));
        return std::nullopt;
    }
    // Rebuilt from the numbers, so " 440 * 1080 *x" is returned as "440*1080".
    return QStringLiteral("%1*%2").arg(crop->width).arg(crop->height);
}

} // namespace crop_settings

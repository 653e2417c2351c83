#pragma once
// What the recording tool windows print, as values, and the one place each printout goes to.
// The print target lives above this folder; the program fills printTarget() at start-up.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace recording_print {

// Lines of text from the top of one page, in one font.
struct TextPrintout {
    QString fontFamily;
    double pointSize = 12;
    QStringList lines;
};

// A picture at its own size with its top left corner at the page's, printed one-sided.
struct PicturePrintout {
    QImage picture;
    bool oneSided = true;
};

struct PrintTarget {
    std::function<void(const TextPrintout &)> printText;
    std::function<void(const PicturePrintout &)> printPicture;
};
PrintTarget &printTarget();

// Hands the printout on; false (nothing printed) while no target is set.
bool print(const TextPrintout &printout);
bool print(const PicturePrintout &printout);

// The file properties printout: the heading with the date and time, an empty line, the
// recording's path, then each line of its property text.
TextPrintout propertiesPrintout(const QString &fileName, const QString &properties, const QDateTime &when);

} // namespace recording_print

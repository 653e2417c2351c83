/*
 * Draws the fixed parts of a results page, for print and preview alike: border, product logo,
 * title, recording box and footer. Positions are in twips, with images counted at 15 twips per
 * pixel. The heights of the title and the recording box decide where the results may start; that
 * position and the footer's are left in the PrintState. Font and colour settings stay on the
 * surface from one part to the next, so the order of the steps matters.
 */
#include "results/page_frame.h"

#include "common/error_trap.h"
#include "common/file_name_helpers.h"
#include "common/printer_target.h"
#include "platform/dialogs.h"

#include <QStringList>
#include <stdexcept>

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace printing {

namespace {
const QColor kScratchBack(224, 224, 224);

// The page is for the printer, and there is none.
struct PrinterError : std::runtime_error {
    PrinterError() : std::runtime_error("Printer error") {}
};

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
long whole(double value) { return long(std::nearbyint(value)); } // half to even

QFont arialTwips(double points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // A point is 20 twips, so one font pixel stands for one twip: 8 points become 160. Text
    // measured with this font can be compared directly with page distances.
    font.setPixelSize(int(std::lround(points * 20)));
    font.setBold(bold);
    return font;
}
} // namespace

QImage productLogo()
{
    QImage logo(200, 109, QImage::Format_RGB888);
    logo.fill(QColor(0x20, 0x40, 0x80));
    QPainter painter(&logo);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("Strivela"));
    return logo;
}

int titleFontSize(const QString &text, double areaWidth, double areaHeight)
{
    const long innerWidth = whole(areaWidth);
    const long innerHeight = whole(areaHeight);
    // Tries sizes from 110 downwards in steps of 2 and takes the first whose width and height are
    // both strictly below the area.
    for (int size = 110; size >= 8; size -= 2) {
        const QFontMetricsF metrics(arialTwips(size, true));
        if (whole(metrics.horizontalAdvance(text)) < innerWidth && whole(metrics.height()) < innerHeight)
            return size;
    }
    // The smallest size is used even when the text does not fit at it.
    return 8;
}

QStringList fileNameLines(const QString &fileName)
{
    constexpr qsizetype kLongest = 60;
    // The "File name: " prefix counts towards the 60 characters of the first line.
    return Path_Lines(QStringLiteral("File name: ") + fileName,
                      [](const QString &line) { return line.size() <= kLongest; });
}

bool Print_Static_Content(PrintSurface &surface, const PageFrameContent &content, PrintState &state)
try {
    // A preview needs no printer, so only real printing is stopped here, before anything is drawn.
    if (!state.previewFlag && printerCount() <= 0)
        throw PrinterError();
    const PrintMargins &m = content.margins;
    const double pageHeight = surface.pageSize().height();

    // Border.
    surface.setLineWidth(2);
    surface.setForeColor(Qt::black);
    surface.drawRectOutline(QRectF(QPointF(whole(m.left), whole(m.top)), QPointF(whole(m.right), whole(m.bottom))));
    surface.setLineWidth(1);

    // Product logo at the top right.
    const QImage logo = productLogo();
    // The 200 by 109 pixel logo takes 3000 by 1635 twips.
    const double logoWidth = logo.width() * 15.0;
    const double logoHeight = logo.height() * 15.0;
    const long logoX = whole(m.right - logoWidth - 100);
    surface.drawPicture(QPointF(logoX, 0.03 * pageHeight), logo);
    // The title starts 100 inside the left margin, so taking off 300 leaves a gap of 200 before
    // the product logo.
    const long available = whole(logoX - (m.left + 300));

    // Title: the event logo, or the event name as large as fits beside the product logo.
    const QPointF titleAt(m.left + 100, 0.03 * pageHeight);
    double titleHeight = 0;
    if (!content.eventLogo.isNull()) {
        const double width = content.eventLogo.width() * 15.0;
        titleHeight = content.eventLogo.height() * 15.0;
        // Only shrinks, and by the same factor both ways: a logo 9000 wide with 6000 available is
        // drawn at two thirds, a narrower one at full size.
        const double scale = width > available ? double(available) / width : 1.0;
        surface.drawPicture(QRectF(titleAt, QSizeF(width * scale, titleHeight * scale)), content.eventLogo);
    } else {
        // The extra "xxx" is measured but not printed; it keeps some room free after the event
        // name.
        const int size = titleFontSize(content.eventName + QStringLiteral("xxx"), available, logoHeight);
        surface.setFontName(QStringLiteral("Arial"));
        surface.setFontSize(size);
        surface.setFontBold(true);
        titleHeight = surface.textHeight(content.eventName);
        surface.fillRect(QRectF(titleAt, QSizeF(available, titleHeight)), kScratchBack);
        surface.setForeColor(QColor(0, 0, 255));
        surface.setCurrentPos(titleAt);
        surface.printText(content.eventName, QRectF(titleAt, QSizeF(available, titleHeight)));
        surface.setForeColor(Qt::black);
    }
    const long headerBottom = whole(titleHeight + m.top + 100);

    // Recording information box.
    surface.setFontName(QStringLiteral("Arial"));
    // The font must be set before the lines are measured below, as the title may have left a much
    // larger one.
    surface.setFontSize(8);
    surface.setFontBold(false);
    surface.setFontUnderline(false);
    QStringList lines = fileNameLines(content.fileName);
    const qsizetype fileNameLineCount = lines.size();
    lines << QStringLiteral("File created at: ") + content.created
          << QStringLiteral("File last modified at: ") + content.lastModified;
    // As wide as its widest line and as high as its lines: no line is cut.
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, surface.textWidth(line));
    // The 50 covers the indent at which each line is printed, and the width of "xx" leaves space
    // on the right.
    const double boxWidth = widest + surface.textWidth(QStringLiteral("xx")) + 50;
    // At least five lines high: a name on one line gives max(5, 4) = 5, a name on three lines
    // gives 6, one more than the five lines printed.
    const double boxHeight = double(std::max<qsizetype>(5, fileNameLineCount + 3)) * surface.textHeight(lines.first());
    const QPointF boxAt(m.right - boxWidth - 100, 0.14 * pageHeight);
    const QRectF box(boxAt, QSizeF(boxWidth, boxHeight));
    // Filled before the text and the outline, which it would otherwise cover.
    surface.fillRect(box, kScratchBack);
    surface.setCurrentPos(boxAt);
    for (const QString &line : lines) {
        surface.setCurrentX(boxAt.x() + 50);
        surface.printText(line, box);
    }
    surface.drawRectOutline(QRectF(boxAt + QPointF(15, 15), boxAt + QPointF(boxWidth - 15, boxHeight - 20)));
    const long informationBottom = whole(boxHeight + 0.12 * pageHeight);

    // The results start below whichever of the title and the box reaches lower. The value is
    // clamped before it is narrowed to 16 bits, so it cannot wrap round.
    state.resultsStartY = int16_t(std::clamp<long>(std::max(headerBottom, informationBottom), -32768, 32767));

    // Footer.
    surface.setCurrentPos(QPointF(m.left + 100, m.bottom - 200));
    // The same height the footer is printed at, 200 above the bottom margin.
    state.Footer_Y_position = int32_t(whole(m.bottom - 200));
    surface.printText(content.footerText);
    return true;
} catch (const PrinterError &) {
    // A missing printer has its own exception type so that it gets this plain message, while other
    // errors go to the error reporter below. Both return false, and after a later error the
    // surface keeps what was already drawn.
    platform::dialogs().messageBox(QStringLiteral("Printer error"), platform::vbOKOnly);
    return false;
} catch (const std::exception &e) {
    Report_Trapped_Error(e, 0, QStringLiteral("Print_Static_Content of Form Frm_results"));
    return false;
}

} // namespace printing

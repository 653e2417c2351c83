// The replay window's share of printing: the event logo, the footer line, the printer test and
// the place stamp.
#include "replay/frm_kanot_2.h"

#include "common/file_folder_helpers.h"
#include "common/file_name_helpers.h"
#include "common/globals.h"
#include "common/ini_access.h"
#include "common/print_state.h"
#include "common/printer_target.h"
#include "common/time_text.h"
#include "platform/dialogs.h"
#include "replay/place_stamp.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace {
const QString kCanoe = QStringLiteral("Canoe");
// Reading and writing the logo path share this key; Load_logo finds a new choice only because both
// use the same one.
const QString kEventLogoKey = QStringLiteral("event_logo");
} // namespace

void Frm_kanot_2::Make_Print_Footer()
{
    trapped("Make_Print_footer of Form frm_kanot_2", [] {
        // The text is put together here and kept in the shared print state, so the time in it is
        // that of this call.
        printing::printState().footerText =
            printing::printFooterText(globals::g_Printer_Count, globals::g_Program_ID, General_Now_Text(),
                                      globals::g_Build_Version, globals::g_Computer_Name, printing::defaultPrinterName());
    });
}

void Frm_kanot_2::Load_logo()
{
    trapped("Load_logo of Form frm_kanot_2", [this] {
        printing::PrintState &state = printing::printState();
        // The old logo goes first, so it cannot stay behind when the new file turns out to be
        // missing or unreadable.
        m_Picture_logo->clear();
        state.eventLogo = Read_INI(kCanoe, kEventLogoKey, globals::g_INI_Path, QStringLiteral("N/A"));
        QImage picture;
        if (FileExists(state.eventLogo)) {
            QImageReader reader(state.eventLogo);
            picture = reader.read();
        }
        // The flag follows the decoded picture and not the existence of the file: a file that Qt
        // cannot read counts as no logo.
        state.eventLogoFlag = !picture.isNull();
        if (!state.eventLogoFlag) {
            m_Picture_logo->hide();
            return;
        }
        m_Picture_logo->show();
        // The smaller of the two ratios keeps the proportions and fits the whole logo in. A
        // picture of 400 by 100 in a box of 200 by 100 gets 0.5 and is drawn 200 by 50 from the
        // top left; the rest stays transparent.
        const double s = std::min(double(m_Picture_logo->width()) / picture.width(),
                                  double(m_Picture_logo->height()) / picture.height());
        QPixmap shown(m_Picture_logo->size());
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRectF(0, 0, picture.width() * s, picture.height() * s), picture);
        // The pixmap must be free of its painter before it is handed to the label.
        painter.end();
        m_Picture_logo->setPixmap(shown);
    });
}

void Frm_kanot_2::item_select_logo_file_Click()
{
    // Always trapped: a failed choice must not end the program.
    try {
        const QString current = Read_INI(kCanoe, kEventLogoKey, globals::g_INI_Path, QStringLiteral("C:\\"));
        const QString folder = ParsePath(current, 16);
        const QString chosen = platform::dialogs().openFile(QStringLiteral("Select Logo File"), folder,
                                                            QStringLiteral("Picture file (*.jpg *.gif *.bmp)"));
        if (chosen.isEmpty()) {
            // Cancelling removes the event logo.
            Write_INI(kCanoe, kEventLogoKey, QString(), globals::g_INI_Path);
            Load_logo();
            return;
        }
        // The path is written first because Load_logo takes it from the INI file and not from an
        // argument.
        Write_INI(kCanoe, kEventLogoKey, chosen, globals::g_INI_Path);
        Load_logo();
        // Load_logo may have shown or hidden the logo box, so the frames are laid out again.
        Arrange_Frames();
    } catch (const std::exception &e) {
        Report_Trapped_Error(e, 0, QStringLiteral("item_select_logo_file_Click of Form frm_kanot_2"), {});
    }
}

void Frm_kanot_2::item_printer_test_Click()
{
    trapped("item_printer_test_Click of Form frm_kanot_2", [] {
        printing::PrintState &state = printing::printState();
        state.jobTitle = QStringLiteral("Print_test a very long document name shall be tested here ");
        std::unique_ptr<QPrinter> printer = printing::defaultPrinter();
        // Declared after the printer, so it is destroyed before the printer it paints on, even
        // when an error leaves the block early.
        QPainter painter;
        if (printer) {
            printer->setDocName(state.jobTitle);
            printer->setFullPage(true);
        }
        // A missing printer and one that refuses to start a job end in the same message.
        if (!printer || !painter.begin(printer.get())) {
            platform::dialogs().messageBox(QStringLiteral("Printer error"), platform::vbOKOnly);
        } else {
            // From here the painter counts in twips, 1440 to the inch. On a printer of 600 dots
            // per inch the factor is about 0.417.
            const double toDevice = printer->resolution() / 1440.0;
            painter.scale(toDevice, toDevice);
            QFont font(QStringLiteral("Arial"));
            // A point is 20 twips, so an 8 point letter is 160 units high. Set as a pixel size, it
            // is scaled once by the painter and not again by the printer's resolution.
            font.setPixelSize(8 * 20);
            painter.setFont(font);
            const double line = QFontMetricsF(font).height();
            painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), QStringLiteral("Testing A,B,C"));
            painter.drawText(QPointF(0, line + QFontMetricsF(font).ascent()), QStringLiteral("Testing 1,2,3"));
            painter.end();
        }
        QCoreApplication::processEvents();
        // The job title is shared by the whole program, so the test must not leave its own behind.
        state.jobTitle = globals::g_App_Title;
    });
}

void Frm_kanot_2::Print_Place_string(const QString &text)
{
    // The leading :: selects the free function; without it the name would find this method.
    trapped("Print_Place_string of Form frm_kanot_2", [&] { ::Print_Place_string(*m_Picture_large, text); });
}

#pragma once
// What every printed page shares for the whole run: the page margins, the footer, the event logo,
// the chosen target and the positions the page frame leaves for the page bodies. UI thread only.
#include <QString>
#include <cstdint>

namespace printing {

// Twips from the top-left corner of the page.
struct PrintMargins {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

struct PrintState {
    PrintMargins margins;
    QString footerText;
    QString eventLogo;          // the event logo file (key event_logo of section Canoe)
    bool eventLogoFlag = false; // that file exists
    bool previewFlag = true;    // "Preview" is chosen in the results window
    bool targetIsPrinter = false;
    int16_t resultsStartY = 0;   // where the page body begins
    int32_t Footer_Y_position = 0;
    int16_t Y_Pos_After_Results = 0;
    QString jobTitle;            // names the document in the printer queue
};

PrintState &printState();

// 5 % of the width left and right, 2 % of the height at the top and 5 % at the bottom.
PrintMargins printMargins(int32_t pageWidth, int32_t pageHeight);
// How far the page's texts and pictures keep from its border, in twips.
constexpr double kBorderGap = 100;

// "å" and "ä" to "a", "ö" to "o", "Å" and "Ä" to "A", "Ö" to "O"; everything else kept.
QString Fold_Swedish_Letters(const QString &text);

// The footer line of every page; empty when no printer is installed.
QString printFooterText(int printerCount, const QString &programId, const QString &dateTime,
                        const QString &buildVersion, const QString &computerName, const QString &printerName);

} // namespace printing

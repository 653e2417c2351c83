// The page frame as the first step of every print job: drawn on the page picture or for the
// printer, refused with "Printer error" when the page is for a printer and there is none.
#include <QDir>
#include <gtest/gtest.h>

#include "common/print_state.h"
#include "common/printer_target.h"
#include "platform/dialogs.h"
#include "results/page_frame.h"
#include "results/print_surface.h"

using namespace printing;

TEST(PageFrame, WithoutAPrinterOnlyThePreviewGetsAFrame)
{
    const struct {
        bool preview;
        const char *printers;
        bool drawn;
    } cases[] = {
        {true, "0", true},
        {false, "0", false},
        {false, "pdf", true},
    };
    for (const auto &c : cases) {
        const QString spec = QString::fromLatin1(c.printers);
        setPrinterOverride(spec == QLatin1String("pdf") ? QStringLiteral("pdf:") + QDir::temp().filePath("frame.pdf") : spec);
        platform::ScriptedDialogs dialogs;
        dialogs.answerMessage(platform::vbOK);
        platform::setDialogs(&dialogs);
        PrintState state;
        state.previewFlag = c.preview;
        state.resultsStartY = -1;
        PageFrameContent content;
        content.eventName = QStringLiteral("Regatta");
        content.fileName = QStringLiteral("/data/RegattaHeat12.kx3");
        content.margins = printMargins(11904, 16834);
        PrintSurface surface(QSizeF(11904, 16834));

        EXPECT_EQ(Print_Static_Content(surface, content, state), c.drawn) << c.preview << c.printers;
        EXPECT_EQ(surface.texts().empty(), !c.drawn) << c.preview << c.printers;
        EXPECT_EQ(state.resultsStartY > 0, c.drawn) << c.preview << c.printers;
        EXPECT_EQ(dialogs.questions().size(), c.drawn ? 0u : 1u) << c.preview << c.printers;
        if (!c.drawn && !dialogs.questions().empty())
            EXPECT_EQ(dialogs.questions().front().text, QStringLiteral("Printer error"));
        platform::setDialogs(nullptr);
    }
    setPrinterOverride({});
}

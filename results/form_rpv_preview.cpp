/*
 * Keeps at most one preview window alive and paints one page image in it. A print job reaches the
 * window through instance(), which builds and sizes it, then showPage() stores a scaled copy that
 * paintEvent() draws. Window size is worked out in twips and turned into pixels at the last step.
 */
#include "results/form_rpv_preview.h"

#include "common/globals.h"
#include "common/twips.h"
#include "common/window_positions.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <cmath>

namespace {
QPointer<Form_RPV_preview> &current()
{
    // A QPointer turns null by itself when the window is deleted on close, so the next instance()
    // call builds a new one instead of using a dead pointer.
    static QPointer<Form_RPV_preview> window;
    return window;
}
} // namespace

Form_RPV_preview &Form_RPV_preview::instance()
{
    if (!current())
        current() = new Form_RPV_preview();
    return *current();
}

Form_RPV_preview *Form_RPV_preview::ifCreated() { return current().data(); }

Form_RPV_preview::Form_RPV_preview()
{
    setObjectName(QStringLiteral("Form_RPV_preview"));
    setWindowTitle(QStringLiteral("Printer preview"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Form_Load();
}

QSize Form_RPV_preview::windowSizeTwips(int32_t pageWidth, int32_t pageHeight, int32_t workAreaBottomTwips)
{
    double width = pageWidth;
    double height = pageHeight;
    if (pageHeight > 0 && workAreaBottomTwips < pageHeight) {
        // One factor for both sides keeps the page's proportions: a page of 12000 x 16000 with a
        // work area of 12000 gives 0.75, so 9000 x 12000.
        const double shrink = double(workAreaBottomTwips) / double(pageHeight);
        width *= shrink;
        height *= shrink;
    }
    return QSize(int(std::lround(width)), int(std::lround(height)));
}

void Form_RPV_preview::Form_Load()
{
    window_positions::placeWindow(*this, {0, 0});
    const QScreen *screen = QGuiApplication::primaryScreen();
    // QRect::bottom() is the last row inside the area, hence the + 1.
    const int bottomPixels = screen ? screen->availableGeometry().bottom() + 1 : twips::toPixels(globals::g_Page_Height);
    const QSize outer = windowSizeTwips(globals::g_Page_Width, globals::g_Page_Height, twips::fromPixels(bottomPixels));
    resize(twips::toPixels(outer.width()), twips::toPixels(outer.height()));
}

void Form_RPV_preview::showPage(const QImage &page)
{
    show();
    m_shown = page.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    update();
    raise();
    activateWindow();
    setFocus();
}

void Form_RPV_preview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_shown.isNull())
        painter.drawImage(0, 0, m_shown);
}

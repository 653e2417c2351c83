/*
 * Draws a mostly transparent overlay over each new picture by copying pixel runs instead of
 * calling the painter every time. compose compares the overlay's cache key and the size with the
 * stored ones and calls rebuild when either differs. rebuild has QPainter stretch the overlay once
 * and records where it left pixels. Blended pixels or another target format send compose back to
 * the painter.
 */
#include "lanes/overlay_layer.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {
void drawStretched(QImage &target, const QSize &size, const QImage &overlay)
{
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(QPoint(0, 0), size), overlay);
}
} // namespace

// Returns false at the first blended pixel, leaving m_runs partly filled and m_stretched as it
// was, so neither may be used until a later rebuild succeeds.
bool OverlayLayer::rebuild(const QSize &size, const QImage &overlay)
{
    m_runs.clear();
    // Drawn twice over two different grounds by the painter itself: where both agree the
    // overlay has a pixel, so the layer takes exactly the painter's stretching.
    QImage onBlack(size, QImage::Format_RGB32);
    QImage onWhite(size, QImage::Format_RGB32);
    onBlack.fill(0xFF000000u);
    onWhite.fill(0xFFFFFFFFu);
    drawStretched(onBlack, size, overlay);
    drawStretched(onWhite, size, overlay);
    for (int y = 0; y < size.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(onBlack.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(onWhite.constScanLine(y));
        int x = 0;
        while (x < size.width()) {
            while (x < size.width() && a[x] != b[x]) {
                // A pixel that shows neither ground plainly was blended: runs cannot copy it.
                if (a[x] != 0xFF000000u || b[x] != 0xFFFFFFFFu)
                    return false;
                ++x;
            }
            // Pixels 2 to 4 of a row give the run {y, 2, 5}.
            const int start = x;
            while (x < size.width() && a[x] == b[x])
                ++x;
            if (x > start)
                m_runs.push_back({y, start, x});
        }
    }
    // Gaps between runs hold the black ground here, so only run pixels may be copied out.
    m_stretched = onBlack;
    return true;
}

void OverlayLayer::compose(QImage &target, const QSize &size, const QImage &overlay)
{
    if (overlay.isNull() || size.isEmpty())
        return;
    if (overlay.cacheKey() != m_key || size != m_size) {
        // The key and size are stored even when rebuild fails, so an overlay that cannot be copied
        // as runs is not analysed again for each picture.
        m_runsUsable = rebuild(size, overlay);
        m_key = overlay.cacheKey();
        m_size = size;
    }
    if (target.format() != QImage::Format_RGB32 || !m_runsUsable) {
        drawStretched(target, size, overlay);
        return;
    }
    // Runs were made for size, which may exceed the target, so rows and columns are clipped before
    // memcpy writes.
    const int rows = std::min(size.height(), target.height());
    const int columns = std::min(size.width(), target.width());
    for (const Run &run : m_runs) {
        if (run.y >= rows || run.x0 >= columns)
            continue;
        const int end = std::min(run.x1, columns);
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(run.y));
        const auto *from = reinterpret_cast<const QRgb *>(m_stretched.constScanLine(run.y));
        std::memcpy(to + run.x0, from + run.x0, size_t(end - run.x0) * sizeof(QRgb));
    }
}

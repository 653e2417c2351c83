#pragma once
#include <QImage>
#include <QSize>

#include <vector>

// The transparent overlay stretched to the display's size once and kept as the runs of
// pixels it draws, so laying it over each new picture copies only those runs. It is made
// again when the overlay or the size changes.
class OverlayLayer {
public:
    // Lays overlay (alpha 0: transparent, else opaque) over the top-left size area of target,
    // stretched without smoothing: the same pixels as QPainter::drawImage into that rectangle.
    void compose(QImage &target, const QSize &size, const QImage &overlay);

private:
    struct Run {
        int y = 0;
        int x0 = 0;
        int x1 = 0; // past the last pixel
    };
    bool rebuild(const QSize &size, const QImage &overlay);

    qint64 m_key = 0;
    QSize m_size;
    bool m_runsUsable = false;
    QImage m_stretched;
    std::vector<Run> m_runs;
};

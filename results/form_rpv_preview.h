#pragma once
// The print preview: a tool window as large as the page (shrunk to the desktop work area) that
// shows the last page printed in preview. Closing it destroys it; the next job creates it anew.
#include <QImage>
#include <QWidget>

class Form_RPV_preview : public QWidget {
public:
    // The window, created hidden and sized to the page on first use.
    static Form_RPV_preview &instance();
    // The window when it exists.
    static Form_RPV_preview *ifCreated();

    // Outer size in twips for a page, shrunk by workAreaBottom / pageHeight when the work area is lower.
    static QSize windowSizeTwips(int32_t pageWidth, int32_t pageHeight, int32_t workAreaBottomTwips);

    // Shows the page, stretched to the inner area, and takes the focus.
    void showPage(const QImage &page);
    // What the window shows, at its inner size.
    const QImage &shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Form_RPV_preview();
    void Form_Load();

    QImage m_shown;
};

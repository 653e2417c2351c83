/*
 * Builds a borderless tool window from a read-only text box and a progress bar and keeps both
 * fitted to its width. The constructor creates the two children, formLoad gives the bar its first
 * place, and every later resize spreads them again. New texts and percentages are painted at once,
 * so they appear even while the caller is busy and does not return to the event loop.
 */
#include "common/progress_window.h"

#include "common/twips.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QProgressBar>
#include <cmath>

Frm_progress::Frm_progress() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Frm_progress"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    resize(twips::size(4032, 1536));

    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("Text_caption"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(13.8);
    f.setBold(true);
    m_caption->setFont(f);
    m_caption->setFrame(false);
    m_caption->setReadOnly(true);
    m_caption->setGeometry(0, 0, width(), twips::toPixels(600));

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
}

// Sets the bar's top (840 twips = 56 pixels) and height (25 pixels), which resizeEvent keeps; left
// and width last only until the next resize.
void Frm_progress::formLoad() { m_bar->setGeometry(twips::rect(240, 840, 2615, 375)); }

void Frm_progress::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int barWidth = static_cast<int>(std::lround(w * 0.7));
    // A third of the free width goes to the left: at width 300 the bar takes 210 and starts at 30,
    // leaving 60 on its right.
    m_bar->setGeometry((w - barWidth) / 3, m_bar->y(), barWidth, m_bar->height());
    m_caption->setGeometry(1, m_caption->y(), std::max(1, w - 3), m_caption->height());
}

void Frm_progress::Set_Caption(const QString &text)
{
    m_caption->setText(text);
    m_caption->repaint();
    repaint();
}

void Frm_progress::Set_Percent(int16_t value)
{
    if (value < m_bar->minimum() || value > m_bar->maximum())
        return;
    m_bar->setValue(value);
    repaint();
}

void Frm_progress::Adapt_Font()
{
    const int limit = static_cast<int>(std::lround(m_caption->width() * 0.9));
    QFont f = m_caption->font();
    // Starts from 14 again on each call, so a shorter caption gets its size back; call it after
    // Set_Caption.
    f.setPointSize(14);
    const QString text = m_caption->text();
    if (!text.isEmpty()) {
        while (f.pointSize() > 1 && QFontMetrics(f).horizontalAdvance(text) > limit)
            f.setPointSize(f.pointSize() - 1);
    }
    m_caption->setFont(f);
}

QString Frm_progress::caption() const { return m_caption->text(); }
int Frm_progress::percent() const { return m_bar->value(); }

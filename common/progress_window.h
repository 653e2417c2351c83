#pragma once
#include "common/window_registry.h"

#include <QWidget>

class QLineEdit;
class QProgressBar;

// A small borderless light-yellow window with a caption and a progress bar, shown during long
// operations (printing, appending frames).
class Frm_progress : public QWidget, public FormLifecycle {
public:
    Frm_progress();

    void Set_Caption(const QString &text);
    // Sets the bar only when the value lies within its range.
    void Set_Percent(int16_t value);
    // Shrinks the caption font from 14 until the text fits 90 % of the text box (not below 1).
    void Adapt_Font();

    QString caption() const;
    int percent() const;
    QProgressBar *bar() const { return m_bar; }
    QLineEdit *captionBox() const { return m_caption; }

    void formLoad() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_caption = nullptr;
    QProgressBar *m_bar = nullptr;
};

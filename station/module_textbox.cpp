#include "station/module_textbox.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace Module_textbox {

int32_t Scroll_Lines(QPlainTextEdit &box, int16_t lines)
{
    // A plain text box's vertical scroll bar counts lines.
    QScrollBar *bar = box.verticalScrollBar();
    const int before = bar->value();
    bar->setValue(before + lines);
    return bar->value() - before;
}

} // namespace Module_textbox

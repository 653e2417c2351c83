#pragma once
// Scrolling a multi-line text box by whole lines.
#include <cstdint>

class QPlainTextEdit;

namespace Module_textbox {

// Scrolls the box by that many lines (negative: up); the lines it moved.
int32_t Scroll_Lines(QPlainTextEdit &box, int16_t lines);

} // namespace Module_textbox

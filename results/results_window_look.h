#pragma once
// The results window's colours, fonts, bordered labels and the film-frame pointer.
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace results_look {

inline const QColor kBlue(0, 0, 255);
inline const QColor kRed(255, 0, 0);
inline const QColor kDarkRed(192, 0, 0);
inline const QColor kOrange(255, 128, 0);

QFont sansSerif(double points, bool bold = false);
void setTextColour(QWidget *widget, const QColor &colour);
void setBackColour(QWidget *widget, const QColor &colour);
QLabel *borderedLabel(QWidget *parent, const QString &name, const QRect &place);
// The "FRAME" pointer: a small film frame in the upper left, hot spot at the top left corner.
QCursor frameCursor();

} // namespace results_look

#pragma once
// The source window "Select HDMI Video Source": lists every video source with its formats,
// saves the operator's choice at the row click and hands "Select Done" to the capture station.

#include "common/window_registry.h"

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class cls_Capture_HDMI;
namespace platform {
class CaptureLibrary;
}

class Form_select_Video : public QWidget, public FormLifecycle {
public:
    Form_select_Video();

    // Fills the list from a capture library object of its own.
    void Do_Enum();
    // The format text of format `format` (from 0) of the capture object's selected source;
    // "Corrupt data!" for a format it does not offer.
    static QString Get_Prop(const platform::CaptureLibrary& capture, int16_t format);
    // Draws the rows of the saved choice blue; the last of them stays selected.
    void Do_Select();
    // The list as text on the clipboard; returns the text.
    QString Iter2();
    // The list as text (what Iter2 puts on the clipboard).
    QString List_Text() const;

    bool m_was_Cancelled = false;
    bool Check_limit_fps() const;
    bool rowChosen() const { return m_Row_Chosen; }
    QTreeWidget* list() const { return m_list; }

    // "Select Done" with a row chosen runs the capture hooks' selectDone.
    void formLoad() override;

protected:
    bool event(QEvent* e) override;

private:
    void rowClicked(QTreeWidgetItem* item);
    void selectDone();
    void cancel();
    void formMenuOpening();
    void buildControls();

    QMenuBar* m_menuBar = nullptr;
    QMenu* m_formMenu = nullptr;
    QAction* m_debugMenu = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_friendly = nullptr;
    QLabel* m_source = nullptr;
    QLabel* m_propertyNum = nullptr;
    QLabel* m_property = nullptr;
    QCheckBox* m_limitFps = nullptr;
    bool m_Row_Chosen = false;
};

// Set_Source_from_Saved with the source window's "Limit capture to 25 fps" (loads the
// window hidden when it is not loaded).
bool Set_Source_from_Saved(cls_Capture_HDMI& camera);

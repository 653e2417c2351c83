#include "marathon/form_strivela_marathon.h"

#include "common/globals.h"
#include "common/ini_access.h"
#include "common/trace.h"
#include "common/window_helpers.h"

Form_Strivela_marathon::Form_Strivela_marathon()
{
    setObjectName(QStringLiteral("Form_Strivela_marathon"));
    setWindowTitle(QStringLiteral("Strivela Marathon Heat Registration"));
}

void Form_Strivela_marathon::formLoad()
{
    Trace_Line(QStringLiteral("Form_Strivela_marathon Load_Form"));
    // The window can be the first one touched (debug item), before the start-up has run.
    if (!globals::g_Initialised)
        ini_access::runInitialisation();
    // The operator never closes it: it unloads with the program.
    Remove_Close_Menu(this);
    Trace_Line(QStringLiteral("Form_Strivela_marathon Load_Form, end"));
}

void Form_Strivela_marathon::Set_Visible(bool visible)
{
    if (visible)
        Show();
    else
        hide();
}

void Form_Strivela_marathon::Show()
{
    show();
    raise();
    activateWindow();
}

#pragma once
// The replay window's error trap: a failing step goes to the error handler with its location.
#include "app/common/error_handler.h"
#include "replay/frm_kanot_2.h"

template <class F> void Frm_kanot_2::trapped(const char *location, F &&body)
{
    try {
        body();
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, QString::fromLatin1(location));
    } catch (const std::exception &e) {
        KXV_Error_Handler(QString::fromLocal8Bit(e.what()), 0, 0, QString::fromLatin1(location));
    }
}

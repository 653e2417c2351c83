/*
 * Gives the header tests repeatable input and a way to compare errors: FixedHeaderValues installs
 * hooks that supply the same values to new headers and collect shown messages, and errorOf turns a
 * thrown KxvError into its number. The hooks are shared by all headers, so keep one
 * FixedHeaderValues alive at a time; its destructor installs empty hooks and does not bring
 * earlier ones back.
 */
#pragma once
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "header/header_hooks.h"

#include <QStringList>
#include <gtest/gtest.h>

// A header built from fixed computer and program values, with RGB_data attached.
struct FixedHeaderValues {
    FixedHeaderValues(bool golf = false, bool kennorax = false) {
        // The message hook captures this object's address, so the object must not be copied or
        // moved while its hooks are installed.
        installHeaderHooks({.showMessage = [this](const QString &text) { messages << text; },
                            .newHeaderValues = [golf, kennorax] {
            NewHeaderValues v;
            v.currentFileName = QStringLiteral("/rec/Heat 1.kx3");
            v.creationDate = QStringLiteral("20-01-08 09:39:12");
            v.computerName = QStringLiteral("FINISH-PC");
            v.programId = QStringLiteral("Strivela_HDMI, Full v.");
            v.progVersion = QStringLiteral("Compiled");
            v.compileDate = QStringLiteral("2020-01-08 09:39");
            v.computerUptime = QStringLiteral(" 1:02:03,00");
            v.programUptime = QStringLiteral(" 00:05,00");
            v.golfBlock = golf;
            v.kennoraxBlock = kennorax;
            return v;
        }});
    }
    ~FixedHeaderValues() { installHeaderHooks({}); }
    QStringList messages;
};

// Runs f and returns the KxvError number it threw, 0 when none.
template <typename F>
int errorOf(F &&f) {
    // Other exception types pass through and fail the test instead of being taken for "no error".
    try {
        f();
    } catch (const KxvError &e) {
        return e.number();
    }
    return 0;
}

// Feeds arbitrary text to the recording-header loader and reads every kind of
// value back: nothing may crash, whatever a damaged recording holds.
#include "common/globals.h"
#include "common/kxv_error.h"
#include "header/cls_xml_header.h"
#include "header/header_hooks.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

namespace {

template <typename F>
void tolerate(F &&f) {
    try {
        f();
    } catch (const KxvError &) {
        // The accessors' errors are the expected answer to bad input.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_header";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool once = [] {
        globals::g_Compiled = true; // the built program: parse failures are silent
        installHeaderHooks({.showMessage = [](const QString &) {}});
        return true;
    }();
    (void)once;

    Cls_XML_header header;
    header.XML_string(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    tolerate([&] { header.XML_len(); });
    const int16_t lane = size > 0 ? int16_t(data[0] % 20) - 2 : 0;
    tolerate([&] { header.G_Frames_no(); });
    tolerate([&] { header.RGB_Compressed_min_Size(); });
    tolerate([&] { header.Last_Capture_time(); });
    tolerate([&] { header.Heat_result(1, lane); });
    tolerate([&] { header.Lane_pos_X(lane); });
    tolerate([&] { header.Lane_pos(lane, 1, 2); });
    tolerate([&] { int16_t a, b, c, d; header.Get_Goalline(a, b, c, d); });
    tolerate([&] { header.Stream_CameraPos(1); });
    tolerate([&] { header.Selection_Rectangle(1, QStringLiteral("t")); });
    tolerate([&] { GraphObjectValues g; header.get_Graph_object(1, g); });
    tolerate([&] { header.Kenn_Heat_time(1, true); });
    tolerate([&] { header.Insert_Specapp(); });
    (void)header.Event_name();
    (void)header.Lanes_Visible();
    (void)header.Goal_Compensation();
    (void)header.is_Strivela();
    tolerate([&] { header.Heat_ID(1, QStringLiteral("x")); });
    (void)header.XML_string();
    return 0;
}

// Parses arbitrary bytes as a DV frame header; an input that holds a whole frame is decoded as a
// DV picture and opened as plain DV too.
#include "fuzz/legacy_fuzz_support.h"
#include "legacy/dv_timecode.h"
#include "platform/dv_codec.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir &dir = legacy_fuzz::setUp("fuzz_dv_header");
    namespace dv = DV_Timecode_module;
    dv::DV_Header_Parse(data, int(size < 480 ? size : 480));
    (void)dv::DV_Field_Rate();
    (void)dv::DV_Wide_Screen();
    (void)dv::DV_Rec_DateTime_Text();
    (void)dv::DV_Timecode_Text();
    (void)dv::DV_Timecode_Frame_Count();
    (void)dv::DV_Shutter_Text();
    (void)dv::DV_WB_Text();
    (void)dv::DV_Iris_Text();
    (void)dv::DV_AE_Mode_Text();
    (void)dv::DV_Gain_Text();
    (void)dv::DV_Camera2_Value1();
    (void)dv::DV_Camera2_Value2();
    // An input that holds a whole frame is also decoded and opened as a plain DV file; shorter
    // ones stop at the header, so its parser runs at full speed instead of one open and frame
    // decode per input (the open routine has fuzz targets of its own).
    static platform::DvDecoder decoder;
    static std::vector<uint8_t> pixels(720 * 576 * 3);
    constexpr size_t kFrameBytes = 144000;
    if (size < kFrameBytes)
        return 0;
    decoder.decode(data, int(kFrameBytes), pixels.data(), 720, 576, 720 * 3, true);
    legacy_fuzz::openAndRead(dir.filePath(QStringLiteral("input.dv")), data, size, 0);
    return 0;
}

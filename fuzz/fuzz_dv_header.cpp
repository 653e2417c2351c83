// Decodes arbitrary bytes as a DV frame header and as a DV picture, and opens them as plain DV.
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
    // The decoder on the bytes repeated to a whole 625-line frame.
    static platform::DvDecoder decoder;
    static std::vector<uint8_t> frame(144000), pixels(720 * 576 * 3);
    if (size > 0) {
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = data[i % size];
        decoder.decode(frame.data(), int(frame.size()), pixels.data(), 720, 576, 720 * 3, true);
    }
    legacy_fuzz::openAndRead(dir.filePath(QStringLiteral("input.dv")), data, size, 144000);
    return 0;
}

#pragma once
#include "platform/dv_codec.h"
#include "videofile/cdibsection.h"
#include "videofile/display_scaler.h"
#include "videofile/shown_picture.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PictureBox;
class QPainter;

namespace videofile {

// The display side of the video file object: the decoded frames, the field and turned bitmaps
// made from them on demand, the older formats' overlay and field bitmaps, and the painting of
// each onto a picture box. It reads no file: the object reads and decodes into frame() and
// tells the painter what it shows.
class FramePainter {
public:
    FramePainter();
    FramePainter(const FramePainter &) = delete;
    FramePainter &operator=(const FramePainter &) = delete;

    // Asked before the frame bitmap is read: makes it whole when only a reduced decode was shown.
    std::function<void()> completeFrame;
    // A text for the operator.
    std::function<void(const QString &)> message;

    // ---- bitmaps (streams 1 to 3)
    cDIBSection &frame(int16_t stream = 1) { return m_Deint_Source[stream - 1]; }
    const cDIBSection &frame(int16_t stream = 1) const { return m_Deint_Source[stream - 1]; }
    cDIBSection &field(int16_t stream = 1) { return m_Deint_Target[stream - 1]; }
    const cDIBSection &field(int16_t stream = 1) const { return m_Deint_Target[stream - 1]; }
    cDIBSection &rotateSource() { return m_Rotate_Source; }
    cDIBSection &rotateTarget() { return m_Rotate_Target; }
    cDIBSection &reducedFrame() { return m_Reduced_Frame; }
    const cDIBSection &reducedFrame() const { return m_Reduced_Frame; }
    cDIBSection &overlaySource() { return m_OL_Source; }
    cDIBSection &overlayTarget() { return m_OL_Target; }
    cDIBSection &overlayFirstFrame() { return m_OL_First_Frame; }
    cDIBSection &fieldWork() { return m_Field_Work; }
    cDIBSection &fieldOutput() { return m_Field_Output; }
    const cDIBSection &fieldOutput() const { return m_Field_Output; }
    cDIBSection &decodeScratch() { return m_Decode_Scratch; }
    std::vector<std::unique_ptr<cDIBSection>> &collection() { return m_Frame_Collection; }

    // ---- the picture on display
    bool rotated() const { return m_Display_Rotated; }
    void setRotated(bool on) { m_Display_Rotated = on; }
    // A recording of this size opens: bitmaps of another size are made again on first use.
    void keepForSize(int32_t width, int32_t height);
    // The frame bitmap, made whole first when the shown frame was decoded reduced only.
    const cDIBSection &framePicture() const;
    // A frame was read into frame(): the field bitmap is made at its size. True when it had to
    // be made again because the frame's size differs from the recording's or the last frame's.
    bool sizeFieldForFrame(int32_t width, int32_t height);
    // The field of the frame read to show becomes pending (made on demand).
    void fieldPending(int32_t fieldToShow, bool readFailed);
    // The whole frame is about to be shown: the turned picture follows it.
    void showingFrame();
    // The turned bitmap was made by the caller.
    void rotatedMade() { m_Rotate_Stale = false; }
    // Nothing of the last recording is pending for the field and turned bitmaps.
    void forgetPending() { m_Field_Stale = m_Rotate_Stale = false; }
    // The field and turned bitmaps of the picture on display, made on demand.
    const cDIBSection &madeField() const;
    const cDIBSection &madeRotated() const;
    bool rotateInto(const cDIBSection &source, const char *mismatchMessage);
    // The bitmap the display paints (frame view or field, turned when the recording is).
    const cDIBSection &displayed(bool frameView) const;
    // The bitmap the shown picture is read from, and which field of it (-1: every line).
    const cDIBSection *shownBitmap(bool frameView, int32_t &fieldLine) const;
    ShownPicture shown(bool frameView) const;
    void setShownPixel(bool frameView, int32_t x, int32_t y, uint32_t colour);

    // ---- painting onto a box
    // The bitmap painted through a painter where the canvas is not 32-bit (empty: the frame's).
    using ShownBitmap = std::function<const cDIBSection &()>;
    // The field's lines, the turn and the scale in one pass.
    void paintCurrentField(PictureBox &box, const ShownBitmap &shownBitmap);
    // The frame (or its reduced decode) whole, turned when the recording is.
    void paintFrame(const cDIBSection &frame, PictureBox &box);
    void paintPicture(const DisplaySource &source, const ShownBitmap &shownBitmap, PictureBox &box);
    void paintBitmap(const cDIBSection &bitmap, PictureBox &box);
    // The whole bitmap stretched over the box's inner size.
    static void paintScaled(const cDIBSection &bitmap, PictureBox &box);
    static QSize innerSize(const PictureBox &box);
    // Sized as asked, made again only when it is not.
    static bool sized(cDIBSection &dib, int32_t width, int32_t height);

    // ---- the older formats' bitmaps
    // Decodes a DV frame into target, through the scratch bitmap when target has another size;
    // counts the decode.
    bool decodeDvInto(platform::DvDecoder &decoder, const uint8_t *data, int32_t size, cDIBSection &target,
                      int64_t &decodes);
    void makeOverlayBitmaps(int32_t width, int32_t height);
    bool overlayCreated() const { return m_OL_Created; }
    void forgetOverlay() { m_OL_Created = false; }
    // The overlay modes of the older-format frame painter: 2 and 3 blend lines, 4 blends with the first frame.
    void blendOverlay(int16_t overlay);
    // The first frame's field of the decoded frame into the first-frame bitmap; false when the sizes differ.
    bool storeFirstField(int32_t fieldToShow);
    // Line-doubles the field to show of source into target (same size); false when the sizes differ.
    static bool lineDouble(cDIBSection &target, const cDIBSection &source, int32_t fieldToShow);
    // The field of the work bitmap by line doubling into the output bitmap; false when it cannot be made.
    bool doubleFieldLines(int32_t field, int32_t width, int32_t height);
    // The output field, stretched over the box or at the picture's own size.
    void paintFieldOutput(PictureBox &box, bool stretched, int32_t width, int32_t height);
    // The turned bitmap into the box, beside the other stream when two are shown; false without a canvas.
    bool paintTurnedStream(PictureBox &box, int16_t stream, int16_t streams, bool single);
    // The field on display blended over the overlay target with the first frame, and painted.
    void blendField(PictureBox &box);
    static void fillBox(PictureBox &box);
    int16_t overlay() const { return m_Overlay; }
    void setOverlay(int16_t v) { m_Overlay = v; }
    int16_t blendFactor() const { return m_Blend_Faktor; }
    void setBlendFactor(int16_t v) { m_Blend_Faktor = v; }
    int32_t flip() const { return m_Flip; }
    void setFlip(int32_t v) { m_Flip = v; }
    // The field and stream painted last by the older-format field painters, and each stream's decoded frame.
    int32_t lastFieldPainted = 0;
    int16_t lastStreamPainted = 0;
    std::array<int32_t, 3> decodedFrame{};

private:
    cDIBSection m_Deint_Source[3];
    mutable cDIBSection m_Deint_Target[3];
    cDIBSection m_Rotate_Source;
    mutable cDIBSection m_Rotate_Target;
    mutable bool m_Field_Stale = false;  // m_Deint_Target[0] not yet made from the frame
    mutable bool m_Rotate_Stale = false; // m_Rotate_Target not yet made
    bool m_Field_Of_Failed_Read = false; // the field is the corrupted-frame picture as it is
    bool m_Rotate_From_Field = true;     // the turned picture is of the field, else of the frame
    bool m_Display_Rotated = false;
    int32_t m_Prepared_Field = 0;
    DisplayScaler m_Scaler;
    cDIBSection m_Reduced_Frame; // the shown frame decoded at a reduced size
    cDIBSection m_OL_Source{QStringLiteral("obj_DIB_OL_source")};
    cDIBSection m_OL_Target{QStringLiteral("obj_DIB_OL_target")};
    cDIBSection m_OL_First_Frame{QStringLiteral("obj_DIB_OL_first_frame")};
    bool m_OL_Created = false;
    cDIBSection m_Field_Work;
    cDIBSection m_Field_Output;
    cDIBSection m_Decode_Scratch;
    std::vector<std::unique_ptr<cDIBSection>> m_Frame_Collection;
    int16_t m_Overlay = 0;
    int16_t m_Blend_Faktor = 50;
    int32_t m_Flip = 0;
};

} // namespace videofile

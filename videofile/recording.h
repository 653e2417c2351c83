#pragma once
#include <QString>
#include <cstdint>
#include <memory>

class cls_VideoFile_handler;

namespace videofile {

struct AviFileState;
struct LegacyState;

enum class RecordingKind { Kx3, Kxv1, PlainDv, Sdv, AviDv };

// One kind of recording behind the video file object, chosen once from the file's name
// by the open routine. The object's members ask the kind; no kind runs another's code.
class Recording {
public:
    virtual ~Recording() = default;
    virtual RecordingKind kind() const = 0;
    // Opens the object's file as this kind; false (the operator told why) when it is none.
    virtual bool open(int64_t length) = 0;
    // Stores what the kind keeps up to date while frames are appended.
    virtual void close() {}
    // Frame n (from 1) of a stream into the object's frame buffer; false when it is not there.
    virtual bool readFrame(int32_t n, int16_t stream) = 0;
    // Frames per second, from the header where the kind keeps the measured rate.
    virtual int16_t framesPerSecond() = 0;
    // The time one stored frame covers when played.
    virtual int16_t msPerFrame() = 0;
    // The header text: whether the file carries one, and writing it back in place
    // (a KxvError with a clear text when it cannot be stored).
    virtual bool hasHeaderText() const = 0;
    virtual void writeHeaderText() = 0;
    // Whether the file stays open after a header write that opened it.
    virtual bool staysOpenAfterHeaderWrite() const { return false; }
    virtual QString propertyText() = 0;
    // Frames carry capture times (the elapsed time of a field is known).
    virtual bool hasFrameTimes() const { return false; }
    // Frames carry the "SSCD" extra-data block and trace points.
    virtual bool hasExtraData() const { return false; }
    // The file carries a DV header record.
    virtual bool hasDvHeader() const { return false; }
    // The AVI file's chunks, indexes and header records; nullptr for every other kind.
    virtual AviFileState *aviFile() { return nullptr; }

protected:
    explicit Recording(cls_VideoFile_handler &file) : m_file(file) {}
    cls_VideoFile_handler &m_file;

    // What the kinds use of the object's inside, and nothing more (recording_access.cpp): the base
    // is the object's one friend.
    LegacyState &legacy();
    int16_t objectMsPerFrame() const;
    // The object's open routines of the older kinds, each through the common older-format open.
    bool openPlainDv(int64_t length);
    bool openSdv(int64_t length);
    bool openKxv1(int64_t length);
    bool openAvi(int64_t length);
    // Reads count bytes at pos into the frame group as frame n (from memory when read in).
    bool readGroupAt(int64_t pos, int64_t count, int32_t n, bool mayUseMemory);
    bool readAviFrame(int32_t n);
    void countFileRead();
    // The header's frame time, else the fallback.
    int16_t headerFrameTime(int16_t fallback);
    void writeKxvXml();
    void writeAviXml();
    void closeKxv1();
    void closeKx3Segment();
    QString kx3PropertiesText();
};

// The kind of a file name's suffix, in any letter case (file systems here keep case);
// nullptr when no kind reads it.
std::unique_ptr<Recording> recordingForName(const QString &fileName, cls_VideoFile_handler &file);

std::unique_ptr<Recording> makeKx3Recording(cls_VideoFile_handler &file);
std::unique_ptr<Recording> makeKxv1Recording(cls_VideoFile_handler &file);
std::unique_ptr<Recording> makePlainDvRecording(cls_VideoFile_handler &file);
std::unique_ptr<Recording> makeSdvRecording(cls_VideoFile_handler &file);
std::unique_ptr<Recording> makeAviDvRecording(cls_VideoFile_handler &file);

} // namespace videofile

// Older DV recordings: the asynchronous frame append, the SDV header rewrite,
// reading a whole recording into memory and the XML text helpers.
#include "videofile/cls_videofile_handler.h"

#include "common/byte_helpers.h"
#include "common/error_handler.h"
#include "common/event_log.h"
#include "common/kxv_error.h"
#include "common/trace.h"
#include "header/cls_xml_header.h"
#include "platform/cp1252.h"

#include <QApplication>
#include <QGuiApplication>
#include <new>

namespace {
// Appends DV frames to a recording on a worker thread and handles its headers and its copy in
// memory. One write at most is under way: m_Asynch_Write holds its future, and waitAsynchWrite
// collects the result before the next append starts. The number of appended frames is raised when
// a write starts and taken back if it failed, so waitAsynchWrite must also run after the last
// frame before that number is final.
const QString kLocAppendDv = QStringLiteral("append_dv_frame of cls_avi_handler");
const QString kLocKxvHeader = QStringLiteral("Get_KXV_header of Class Module cls_AVI_handler");
// Above this a recording is read from the file, frame by frame.
constexpr int64_t kMaxInMemory = int64_t(1) << 31;
} // namespace

void cls_VideoFile_handler::waitAsynchWrite()
{
    if (!m_Asynch_Write.valid())
        return;
    // get() blocks until the worker has finished and leaves the future invalid, so a second call
    // returns at once. An empty text means success.
    const QString failure = m_Asynch_Write.get();
    if (failure.isEmpty()) {
        // Writes through the open file go behind the frame just written.
        if (File_open() && m_file.position() >= m_Legacy.kxv.dataOffset)
            m_file.seek(m_file.size());
        return;
    }
    // The header counts only frames that are in the file.
    --m_Legacy.dvFramesAppended;
    KXV_Error_Handler(KxvError(57, failure), 0, kLocAppendDv, m_File_Name);
}

void cls_VideoFile_handler::Append_DV_frame_asynch(const uint8_t *frame)
{
    // Must come first: the worker appends at the file size it finds, so the previous frame has to
    // be complete, and the limit test below needs the corrected count.
    waitAsynchWrite();
    if (frame == nullptr || m_File_Name.isEmpty())
        return;
    int32_t stored = 0;
    try {
        stored = header().G_Frames_no();
    } catch (const KxvError &) {
        stored = 0;
    }
    // Frames counted by the header and frames appended since are added: 32000 and 767 reach the
    // limit of 32767, and the next frame is refused.
    if (stored + m_Legacy.dvFramesAppended >= legacy::kMaxFrames) {
        // The flag keeps the message from appearing again for each further frame.
        if (!m_Full_Reported) {
            m_Full_Reported = true;
            Write_Event_Log(QStringLiteral("Recording full (32767 frames), frames not stored: ") + m_File_Name);
            message(QStringLiteral("The recording holds 32767 frames, its limit. Further frames are not stored!"));
        }
        return;
    }
    // The worker writes its own copy through a file handle of its own.
    auto copy = std::make_shared<std::vector<uint8_t>>(frame, frame + legacy::kPalFrameBytes);
    const QString name = m_File_Name;
    // Counted before the write is known to succeed; waitAsynchWrite subtracts it again on failure.
    ++m_Legacy.dvFramesAppended;
    m_Asynch_Write = std::async(std::launch::async, [copy, name]() -> QString {
        RawFile out;
        if (!out.open(name, RawFile::Mode::ReadWrite))
            return out.lastErrorText();
        // The frame goes to the end of the file as the worker's own handle sees it.
        const int64_t at = out.size();
        // A file that does not yet hold its header and padding gets no frame.
        if (at < legacy::kxv1::kDataOffset)
            return QStringLiteral("The recording has no header yet");
        if (!out.writeAt(at, copy->data(), int64_t(copy->size())))
            return out.lastErrorText();
        return {};
    });
}

void cls_VideoFile_handler::Rewrite_DV_header()
{
    const QByteArray &record = m_Legacy.sdvRecord;
    // The record is written back whole, so one of another length, such as an empty one, is left
    // alone.
    if (!Is_Kind(videofile::RecordingKind::Sdv) || record.size() != legacy::sdv::kRecordBytes)
        return;
    if (!File_open() || !m_file.writeAt(0, record.constData(), record.size())) {
        const int number = File_open() ? 57 : 52;
        const QString text = File_open() ? m_file.lastErrorText() : QStringLiteral("Bad file name or number");
        message(QStringLiteral("Error rewrite DV header") + text + QStringLiteral(" ") + QString::number(number));
    }
}

void cls_VideoFile_handler::Read_File_to_Memory()
{
    videofile::LegacyState &L = m_Legacy;
    if (!File_open())
        return;
    const int64_t size = m_file.size();
    // A file of exactly 2147483648 bytes is still taken; an empty or larger one is not.
    if (size <= 0 || size > kMaxInMemory) {
        Trace_Items("*Read_File_to_Memory: not read, size ", qint64(size));
        return;
    }
    // The override cursor exists just in a GUI application. The same test guards the restore
    // below, so that set and restore stay paired.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (onStartPreread)
        onStartPreread();
    try {
        L.fileMemory.resize(qsizetype(size));
        L.inMemory = m_file.readAt(0, L.fileMemory.data(), size);
    } catch (const std::bad_alloc &) {
        L.inMemory = false;
    }
    // Lack of memory and a failed read end alike: the buffer is released and the recording goes on
    // being read from the file.
    if (!L.inMemory) {
        L.fileMemory.clear();
        L.fileMemory.squeeze();
        Trace_Items("*Read_File_to_Memory: could not be read, frames come from the file");
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    // Called after a failure too, so that a receiver of onStartPreread gets its counterpart.
    if (onEndPreread)
        onEndPreread();
}

void cls_VideoFile_handler::Get_KX3_header()
{
    try {
        // The XML text is expected at the current file position, so the caller must have moved
        // there and set xmlLength. Position and length are checked against the file size before
        // memory is taken.
        const int32_t length = m_Legacy.kxv.xmlLength;
        const int64_t at = m_file.position();
        if (!File_open() || length <= 0 || length > legacy::kxv1::kMaxXmlLength || at < 0 ||
            at + length > m_file.size())
            throw KxvError(62, QStringLiteral("Input past end of file"));
        QByteArray text(length, '\0');
        if (!m_file.readAt(at, text.data(), length))
            throw KxvError(62, QStringLiteral("Input past end of file"));
        header().XML_string(Bytes_To_String(text));
    } catch (const KxvError &e) {
        KXV_Error_Handler(e, 0, kLocKxvHeader, m_File_Name);
    }
}

const char *cls_VideoFile_handler::XML_Header_addr()
{
    // Kept in a member so that the returned pointer outlives this call. The next call replaces the
    // text and makes the old pointer invalid.
    m_XML_Copy = platform::toCp1252(header().XML_string());
    return m_XML_Copy.constData();
}

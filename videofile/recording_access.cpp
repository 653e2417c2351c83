// What the recording kinds use of the video file object's inside: the base is its one friend.
#include "videofile/cls_videofile_handler.h"

namespace videofile {

// Friendship is not inherited in C++, so the derived kinds cannot touch the object's private
// members themselves; they go through these protected forwarders. A kind that needs something more
// of the object's inside gets another forwarder here.
LegacyState &Recording::legacy() { return m_file.m_Legacy; }
int16_t Recording::objectMsPerFrame() const { return int16_t(m_file.m_Mill_per_Frame); }
// The four open forwarders differ only in the member pointer they hand over: openLegacy receives
// the length together with the open routine of the kind.
bool Recording::openPlainDv(int64_t length) { return m_file.openLegacy(length, &cls_VideoFile_handler::openPlainDv); }
bool Recording::openSdv(int64_t length) { return m_file.openLegacy(length, &cls_VideoFile_handler::openSdv); }
bool Recording::openKxv1(int64_t length) { return m_file.openLegacy(length, &cls_VideoFile_handler::openKxv1); }
bool Recording::openAvi(int64_t length) { return m_file.openLegacy(length, &cls_VideoFile_handler::openAvi); }
bool Recording::readGroupAt(int64_t pos, int64_t count, int32_t n, bool mayUseMemory)
{
    return m_file.readGroupAt(pos, count, n, mayUseMemory);
}
bool Recording::readAviFrame(int32_t n) { return m_file.readAviFrame(n); }
// Kinds call this themselves; the AVI kind counts before it reads, so failed reads count too.
void Recording::countFileRead() { ++m_file.m_File_Reads; }
int16_t Recording::headerFrameTime(int16_t fallback) { return m_file.headerFrameTime(fallback); }
void Recording::writeKxvXml() { m_file.writeKxvXml(); }
void Recording::writeAviXml() { m_file.writeAviXml(); }
void Recording::closeKxv1() { m_file.closeKxv1(); }
void Recording::closeKx3Segment() { m_file.closeKx3Segment(); }
QString Recording::kx3PropertiesText() { return m_file.kx3PropertiesText(); }

} // namespace videofile

/*
 * Walks the chunks of an AVI file in one loop and keeps stream formats, offsets and info texts in
 * members that the getters hand out. ReadFile catches the errors of readHeaders, which clears the
 * old result, checks the 88-byte start and then steps from chunk to chunk, going into lists other
 * than "movi". A "strf" chunk is understood through the "strh" read before it, so their order
 * matters. The result is kept if a "movi" list was found and cleared otherwise. The remaining
 * routines turn codes, times and info identifiers into text.
 */
#include "legacy/avi_info.h"
#include "legacy/avi_info_trap.h"

#include "common/conversions.h"
#include "common/trace.h"
#include "platform/cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace {

// Holds a reference, so the QFile must outlive it. The length is the one measured before opening.
struct Reader {
    QFile &file;
    int64_t length;
    // Whole count or false; nothing is read past the file's end.
    bool read(int64_t offset, void *data, int64_t count)
    {
        if (offset < 0 || count < 0 || offset + count > length || !file.seek(offset))
            return false;
        return file.read(static_cast<char *>(data), count) == count;
    }
};

int32_t le32(const uint8_t *p) { return qFromLittleEndian<qint32>(p); }
int16_t le16(const uint8_t *p) { return qFromLittleEndian<qint16>(p); }
QString fourcc(const uint8_t *p) { return platform::fromCp1252(QByteArray(reinterpret_cast<const char *>(p), 4)); }
bool is(const uint8_t *p, const char *id) { return std::memcmp(p, id, 4) == 0; }

} // namespace

clsAVIInfo::clsAVIInfo() { Trace_Items("*ClsAVIInfo Initialize"); }

// The codec table and m_aviInfoAddr are left as they are.
void clsAVIInfo::ClearInfo()
{
    avi_info_trap::trapped("Error in ClearInfo", [&] {
        m_valid = m_hasVideo = m_hasAudio = m_iavs = false;
        m_width = m_height = m_frameRate = m_playLength = m_numFrames = 0;
        m_numStreams = m_bitDepth = m_channels = 0;
        m_samplesPerSec = m_bytePerSec = 0;
        m_fileSize = 0;
        m_indexOffset = m_movieOffset = m_padBytes = m_riffSize = 0;
        m_videoCodec.clear();
        m_audioCodec.clear();
        m_audioFormat.clear();
        m_filename.clear();
        std::memset(m_bmi, 0, sizeof m_bmi);
        m_palette.clear();
        m_info.clear();
        m_usPerFrame = m_suggestedBuffer = 0;
    });
}

bool clsAVIInfo::ReadFile(const QString &fileName)
{
    try {
        return readHeaders(fileName);
    } catch (const std::exception &e) {
        platform::dialogs().messageBox(avi_info_trap::readFileReport(e, 0));
        return false;
    }
}

bool clsAVIInfo::readHeaders(const QString &fileName)
{
    Trace_Items("*clsAVIInfo ReadFile, begin");
    ClearInfo();
    const auto raise = [&](const QString &text) {
        if (ReadMessage)
            ReadMessage(text);
    };
    const QFileInfo fi(fileName);
    // An empty name, a path that is no file and an empty file all give length 0 and so share one
    // message.
    const int64_t length = fileName.isEmpty() || !fi.isFile() ? 0 : fi.size();
    if (length == 0) {
        raise(QStringLiteral("File not found or contains no data!"));
        Trace_Items("*clsAVIInfo ReadFile, end");
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        raise(QStringLiteral("Access error!"));
        return false;
    }
    Reader in{file, length};
    // 32 bytes up to the main header's data, then its 56 bytes.
    uint8_t start[32 + 56] = {};
    if (!in.read(0, start, sizeof start) || !is(start, "RIFF") || !is(start + 8, "AVI ") || !is(start + 12, "LIST") ||
        !is(start + 20, "hdrl") || !is(start + 24, "avih")) {
        raise(QStringLiteral("Incorrect AVI header"));
        Trace_Items("*clsAVIInfo ReadFile, end");
        return false;
    }
    // The same place as start + 32, counted from 1.
    m_aviInfoAddr = 33;
    const uint8_t *avih = start + 32;
    m_usPerFrame = le32(avih + 0);
    const int32_t totalFrames = le32(avih + 16);
    const int32_t streams = le32(avih + 24);
    m_suggestedBuffer = le32(avih + 28);
    const int32_t dwWidth = le32(avih + 32);
    const int32_t dwHeight = le32(avih + 36);
    // Provisional: the ClearInfo at the end takes it back if no "movi" list turns up.
    m_valid = true;
    m_riffSize = le32(start + 4);

    uint8_t strh[48] = {};
    // Set anew by each "strh", so a "strf" is not decoded with a stream header that could not be
    // read in full.
    bool haveStrh = false;
    // The audio figures wait in locals until the walk is over; with several audio streams the last
    // one read counts.
    int16_t lastChannels = 0;
    int32_t lastRate = 0, lastBytes = 0;
    // Bytes still to come in the current INFO list. While it is above 0, chunks of no other known
    // kind are taken as info texts.
    int64_t infoLeft = 0;
    // First byte behind the main header.
    int64_t o = 88;
    // The walk is flat and every round moves forward: it ends at the file's end.
    while (o + 1 < length) {
        uint8_t ch[12] = {};
        if (!in.read(o, ch, 8))
            break;
        const int32_t size = le32(ch + 4);
        // Chunk data is padded to an even length: 5 becomes 6, 6 stays 6. The sum is done in 64
        // bits so that the largest 32-bit size can't overflow.
        const int64_t s = (int64_t(size) + 1) / 2 * 2;
        // A negative step could send the walk backwards and round in circles. Sizes of -1 and -2
        // come out as 0 and still move on by the 8 header bytes.
        if (s < 0)
            break;
        bool entered = false;
        bool isList = false;
        if (is(ch, "LIST")) {
            isList = true;
            if (!in.read(o + 8, ch + 8, 4))
                break;
            if (is(ch + 8, "movi")) {
                // Points at the "movi" identifier, 8 bytes behind the start of the list. The list
                // is not entered, so its frames are skipped in one step.
                m_movieOffset = int32_t(o + 8);
            } else {
                entered = true;
                if (is(ch + 8, "INFO"))
                    infoLeft = std::max<int64_t>(0, s - 4);
            }
        } else if (is(ch, "strh")) {
            haveStrh = in.read(o + 8, strh, 48);
        } else if (is(ch, "strf") && haveStrh) {
            if (is(strh, "vids")) {
                m_hasVideo = true;
                m_videoCodec = fourcc(strh + 4);
                if (in.read(o + 8, m_bmi, 40)) {
                    const int16_t bits = le16(m_bmi + 14);
                    // Up to 8 bits per pixel the colours come from a palette stored behind the
                    // 40-byte header.
                    if (bits < 9) {
                        int32_t used = le32(m_bmi + 32);
                        // No usable count means the full palette for the depth: 4 bits give 16
                        // entries, 8 bits give 256. A negative depth is taken as 0, since shifting
                        // by a negative number is undefined.
                        if (used < 2)
                            used = 1 << std::max<int16_t>(bits, 0);
                        // A palette of an 8-bit picture has at most 256 entries.
                        used = std::clamp(used, 0, kMaxPalette);
                        // Written back so that the header given out by bmi_address agrees with the
                        // size of m_palette.
                        qToLittleEndian<qint32>(used, m_bmi + 32);
                        m_palette.assign(size_t(used), 0);
                        std::vector<uint8_t> raw(size_t(used) * 4);
                        // If the file ends inside the palette, the entries stay 0 but their number
                        // is kept.
                        if (in.read(o + 8 + 40, raw.data(), int64_t(raw.size())))
                            for (int32_t i = 0; i < used; ++i)
                                m_palette[size_t(i)] = uint32_t(le32(raw.data() + 4 * i));
                    }
                    // A stream header with four zero bytes as its handler names no codec; the
                    // compression field of the bitmap header is used instead.
                    if (m_videoCodec == QString(4, QChar(0)))
                        m_videoCodec = LongToFourCC(le32(m_bmi + 16));
                    m_bitDepth = le16(m_bmi + 14);
                }
            } else if (is(strh, "auds")) {
                m_hasAudio = true;
                m_audioCodec = fourcc(strh + 4);
                // The part of the wave format used here: tag at 0, channels at 2, sample rate at
                // 4, bytes per second at 8.
                uint8_t wf[14] = {};
                if (in.read(o + 8, wf, 14)) {
                    m_audioFormat = AudiCodecFromFormat(le16(wf));
                    lastChannels = le16(wf + 2);
                    lastRate = le32(wf + 4);
                    lastBytes = le32(wf + 8);
                }
            }
            // Interleaved DV has picture and sound in one stream and no bitmap header is read for
            // it, so size and rate follow from the suggested buffer size. With any other buffer
            // size this branch sets neither.
            if (is(strh, "iavs")) {
                m_iavs = true;
                m_hasVideo = true;
                m_videoCodec = QStringLiteral("dvsd");
                m_numFrames = totalFrames;
                if (m_suggestedBuffer == 120000 || m_suggestedBuffer == 120008) {
                    m_width = 720;
                    m_height = 480;
                    m_frameRate = 29;
                } else if (m_suggestedBuffer == 144000 || m_suggestedBuffer == 144008) {
                    m_width = 720;
                    m_height = 576;
                    m_frameRate = 25;
                }
            }
        } else if (is(ch, "idx1")) {
            // Points at the chunk's own header, unlike m_movieOffset, which lies 8 bytes further
            // in.
            m_indexOffset = int32_t(o);
        } else if (is(ch, "JUNK") || is(ch, "JUNQ")) {
            // Adds up the padding of the whole walk without the chunk headers, and stops at the
            // largest int instead of overflowing.
            m_padBytes = int32_t(std::min<int64_t>(int64_t(m_padBytes) + s, INT32_MAX));
        } else if (infoLeft > 0) {
            // Texts are bounded by the file and a sane length before anything is allocated.
            const int64_t n = std::min<int64_t>({s, length - (o + 8), kMaxInfoText});
            if (n > 0) {
                QByteArray text(n, '\0');
                if (in.read(o + 8, text.data(), n))
                    m_info.push_back({FourCCToLong(fourcc(ch)), TrimNull(platform::fromCp1252(text))});
            }
        }
        const int64_t limit = isList ? o + s + 14 : o + s + 2;
        // Positions are kept in 32-bit members, so the walk stops near 2 GB. What was found stays:
        // a "movi" list that crosses the limit has already set m_movieOffset, and ReadFile still
        // returns true after the message.
        if (limit >= (int64_t(1) << 31)) {
            raise(QStringLiteral("File too large to parse"));
            break;
        }
        if (entered) {
            // Steps over identifier, size and list type only, so the list's first child is next: a
            // list at 88 continues at 100.
            o += 12;
        } else {
            o += 8 + s;
            // Chunks inside the INFO list use up its bytes; once 0 is reached, later unknown
            // chunks are no longer taken as texts.
            if (!isList)
                infoLeft = std::max<int64_t>(0, infoLeft - (8 + s));
        }
    }
    if (m_movieOffset != 0) {
        // For interleaved DV the values set in the walk stay, and the main header's size and rate
        // are not used.
        if (!m_iavs) {
            m_width = dwWidth;
            m_height = dwHeight;
            // Whole frames per second, rounded down: 40000 gives 25, 33367 gives 29. The test also
            // avoids a division by zero.
            m_frameRate = m_usPerFrame > 0 ? 1000000 / m_usPerFrame : 0;
            // Header fields are untrusted: a length past what an int holds is shown as the longest one.
            const double seconds = double(m_usPerFrame) / 1000000.0 * double(totalFrames);
            // 1500 frames of 40000 microseconds give 60 seconds.
            m_playLength = roundHalfEven(std::clamp(seconds, 0.0, double(INT32_MAX)));
            m_numFrames = totalFrames;
            m_numStreams = int16_t(std::clamp(streams, 0, 32767));
        }
        m_filename = fileName;
        m_fileSize = length;
        m_channels = lastChannels;
        m_samplesPerSec = lastRate;
        m_bytePerSec = lastBytes;
    } else {
        ClearInfo();
    }
    Trace_Items("*clsAVIInfo ReadFile, end");
    return m_movieOffset != 0;
}

// Builds the table on first use, which is why it is not const.
int32_t clsAVIInfo::NumCodecs()
{
    if (m_codecs.empty())
        MakeCodecList();
    return int32_t(m_codecs.size());
}

// A code that is not four characters long gives an empty text, a well-formed one that is not in
// the table gives "Unknown". Case is ignored.
QString clsAVIInfo::CodecToName(const QString &code)
{
    return avi_info_trap::trapped<QString>("Error in CodecToName", QString(), [&]() -> QString {
        if (code.size() != 4)
            return {};
        if (m_codecs.empty())
            MakeCodecList();
        for (const Codec &c : m_codecs)
            if (c.code.compare(code, Qt::CaseInsensitive) == 0)
                return c.name;
        return QStringLiteral("Unknown");
    });
}

// Minutes and seconds always show; hours and days are added when reached. 59 gives "00:59", 3725
// gives "1:02:05" and 93784 gives "1:02:03:04". Hours are padded only behind a day count, and
// negative input counts as 0.
QString clsAVIInfo::FormatTime(int32_t seconds)
{
    return avi_info_trap::trapped<QString>("Error in FormatTime", QString(), [&]() -> QString {
        int64_t t = std::max(seconds, 0);
        QString text;
        const bool days = t >= 86400;
        if (days) {
            text = QString::number(t / 86400) + QLatin1Char(':');
            t %= 86400;
        }
        if (days)
            text += QStringLiteral("%1:").arg(t / 3600, 2, 10, QLatin1Char('0'));
        else if (t >= 3600)
            text += QString::number(t / 3600) + QLatin1Char(':');
        t %= 3600;
        return text + QStringLiteral("%1:%2").arg(t / 60, 2, 10, QLatin1Char('0')).arg(t % 60, 2, 10, QLatin1Char('0'));
    });
}

// The lowest byte becomes the first character: 0x64737664 gives "dvsd".
QString clsAVIInfo::LongToFourCC(int32_t value)
{
    uint8_t b[4];
    qToLittleEndian<qint32>(value, b);
    return fourcc(b);
}

// The reverse of LongToFourCC. 0 stands for a code that is not four characters, or not four bytes
// after conversion.
int32_t clsAVIInfo::FourCCToLong(const QString &code)
{
    if (code.size() != 4)
        return 0;
    const QByteArray b = platform::toCp1252(code);
    if (b.size() != 4)
        return 0;
    return le32(reinterpret_cast<const uint8_t *>(b.constData()));
}

int32_t clsAVIInfo::GetInfoList(std::vector<int32_t> &ids) const
{
    return avi_info_trap::trapped<int32_t>("Error in GetInfoList", int32_t(0), [&]() -> int32_t {
        // With no texts the caller's vector is left untouched, so go by the returned count and not
        // by its size.
        if (m_info.empty())
            return 0;
        ids.clear();
        for (const Info &i : m_info)
            ids.push_back(i.id);
        return int32_t(m_info.size());
    });
}

QString clsAVIInfo::QueryInfo(int32_t id) const
{
    return avi_info_trap::trapped<QString>("Error in QueryInfo", QString(), [&]() -> QString {
        // If an identifier occurs twice, the first text in file order is returned.
        for (const Info &i : m_info)
            if (i.id == id)
                return i.text;
        return {};
    });
}

QString clsAVIInfo::GetInfoName(int32_t id)
{
    return avi_info_trap::trapped<QString>("Error in GetInfoName", QString(), [&]() -> QString {
        static const char *const kNames[][2] = {
            {"INFO", "Info list"},     {"IARL", "Archival location"}, {"IART", "Artist"},      {"ICMS", "Commissioned"},
            {"ICMT", "Comments"},      {"ICOP", "Copyright"},         {"ICRD", "Creation date"}, {"ICRP", "Cropped"},
            {"IDIM", "Dimensions"},    {"IDPI", "Dots per inch"},     {"IENG", "Engineer"},    {"IGNR", "Genre"},
            {"IID3", "ID3 tag"},       {"IKEY", "Keywords"},          {"ILGT", "Lightness"},   {"ILYC", "Lyrics"},
            {"IMED", "Medium"},        {"IMP3", "MP3"},               {"INAM", "Name/Title"},  {"IPLT", "Palette setting"},
            {"IPRD", "Product"},       {"ISBJ", "Subject"},           {"ISFT", "Software"},    {"ISHP", "Sharpness"},
            {"ISRC", "Source"},        {"ISRF", "Source form"},       {"ITCH", "Technician"},  {"DISP", "Sound Scheme title"},
        };
        const QString code = LongToFourCC(id);
        for (const auto &n : kNames)
            if (code == QLatin1String(n[0]))
                return QString::fromLatin1(n[1]);
        // An unlisted code loses its leading I, so "IXYZ" gives "XYZ"; anything else is shown as
        // its decimal number.
        if (code.startsWith(QLatin1Char('I'), Qt::CaseInsensitive))
            return code.mid(1);
        return QString::number(id);
    });
}

// Cuts at the first zero character, which drops the terminator and any filler behind it.
QString clsAVIInfo::TrimNull(const QString &text)
{
    return avi_info_trap::trapped<QString>("Error in TrimNull", QString(), [&]() -> QString {
        const qsizetype at = text.indexOf(QChar(0));
        return at < 0 ? text : text.left(at);
    });
}

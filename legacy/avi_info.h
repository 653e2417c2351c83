#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Reads the headers of an AVI file (RIFF form "AVI ", AVI 1.0 with idx1,
// interleaved DV of type "iavs") and offers what it found. The walk reads
// chunk headers and the few data it needs, bounded by the file's length.
class clsAVIInfo {
public:
    clsAVIInfo();

    bool ReadFile(const QString &fileName);
    // Forgets the file read last (the codec table stays).
    void Clear() { ClearInfo(); }
    // Raised with "File not found or contains no data!", "Incorrect AVI header" and "File too large to parse".
    std::function<void(const QString &)> ReadMessage;

    bool AVI_valid() const { return m_valid; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int16_t BitDepth() const { return m_hasVideo ? m_bitDepth : int16_t(0); }
    int16_t Channels() const { return m_hasAudio ? m_channels : int16_t(0); }
    int32_t SamplesPerSec() const { return m_hasAudio ? m_samplesPerSec : 0; }
    int32_t FrameRate() const { return m_hasVideo ? m_frameRate : 0; }
    int32_t PlayLength() const { return m_playLength; }
    int32_t NumFrames() const { return m_hasVideo ? m_numFrames : 0; }
    int16_t NumStreams() const { return m_numStreams; }
    bool HasVideo() const { return m_hasVideo; }
    bool HasAudio() const { return m_hasAudio; }
    QString VideoCodec() const { return m_hasVideo ? m_videoCodec : QString(); }
    QString AudioCodec() const { return m_hasAudio ? m_audioCodec : QString(); }
    int32_t NumCodecs();
    QString AudioFormat() const { return m_hasAudio ? m_audioFormat : QString(); }
    QString filename() const { return m_filename; }
    int64_t FileSize() const { return m_fileSize; }
    int32_t BytePerSec() const { return m_hasAudio ? m_bytePerSec : 0; }
    int32_t IndexOffset() const { return m_indexOffset; }
    int32_t MovieOffset() const { return m_movieOffset; }
    int32_t PadBytes() const { return m_padBytes; }
    int32_t RIFFsize() const { return m_riffSize; }
    // The kept bitmap information header (40 bytes), or nullptr for interleaved DV or no video.
    const uint8_t *bmi_address() const { return (m_hasVideo && !m_iavs) ? m_bmi : nullptr; }
    const std::vector<uint32_t> &palette() const { return m_palette; }
    bool iavs() const { return m_iavs; }
    int32_t AVIINFO_addr() const { return m_aviInfoAddr; }
    // The main header's fields, as read.
    int32_t MicroSecPerFrame() const { return m_usPerFrame; }
    int32_t SuggestedBufferSize() const { return m_suggestedBuffer; }

    QString CodecToName(const QString &code);
    static QString FormatTime(int32_t seconds);
    static QString LongToFourCC(int32_t value);
    static int32_t FourCCToLong(const QString &code);
    int32_t GetInfoList(std::vector<int32_t> &ids) const;
    QString QueryInfo(int32_t id) const;
    static QString GetInfoName(int32_t id);
    static QString AudiCodecFromFormat(int32_t tag);

    // Caps on what a file may make this object allocate.
    static constexpr int32_t kMaxPalette = 256;
    static constexpr int32_t kMaxInfoText = 65536;

private:
    // ReadFile's work; its errors reach ReadFile's trap.
    bool readHeaders(const QString &fileName);
    void ClearInfo();
    void MakeCodecList();
    void AddCodec(const QString &code, const QString &name);
    static QString TrimNull(const QString &text);

    bool m_valid = false;
    int32_t m_width = 0, m_height = 0;
    int16_t m_bitDepth = 0, m_channels = 0;
    int32_t m_samplesPerSec = 0, m_frameRate = 0, m_playLength = 0, m_numFrames = 0;
    int16_t m_numStreams = 0;
    bool m_hasVideo = false, m_hasAudio = false, m_iavs = false;
    QString m_videoCodec, m_audioCodec, m_audioFormat, m_filename;
    int64_t m_fileSize = 0;
    int32_t m_bytePerSec = 0, m_indexOffset = 0, m_movieOffset = 0, m_padBytes = 0, m_riffSize = 0;
    int32_t m_aviInfoAddr = 0;
    int32_t m_usPerFrame = 0, m_suggestedBuffer = 0;
    uint8_t m_bmi[40] = {};
    std::vector<uint32_t> m_palette;
    struct Codec {
        QString code, name;
    };
    std::vector<Codec> m_codecs;
    struct Info {
        int32_t id;
        QString text;
    };
    std::vector<Info> m_info;
};

/*
 * Builds small WAVE images in memory and checks both the header parser and the playing function
 * that accepts or refuses an image. Playing goes to a recording output instead of a device, so the
 * tests need no sound hardware and can compare the exact bytes and wait flag passed on.
 */
#include "platform/sound.h"

#include <QList>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Gives the same bytes on any host: 11025 becomes 11 2B 00 00.
QByteArray le32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// An 8-bit mono PCM image like the pop sound; an odd "LIST" chunk before the data.
QByteArray makeWav(int dataBytes)
{
    // These six fields add up to the 16 bytes announced as the chunk's length.
    QByteArray fmt = le16(1) + le16(1) + le32(11025) + le32(11025) + le16(1) + le16(8);
    // The LIST chunk declares 3 bytes but takes 4, since chunks are padded to even length. A
    // parser that ignores the pad byte would miss "data" by one.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(16) + fmt + "LIST" + le32(3) + "abc" + '\0' + "data"
                      + le32(uint32_t(dataBytes)) + QByteArray(dataBytes, char(0x80));
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

struct RecordingOutput : platform::SoundOutput {
    QList<QPair<QByteArray, bool>> played;
    void play(const QByteArray &wav, bool wait) override { played.append({wav, wait}); }
};

} // namespace

TEST(Sound, ReadsTheWaveFormat)
{
    const QByteArray wav = makeWav(1896);
    const auto info = platform::wavInfo(wav);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 11025);
    EXPECT_EQ(info->bitsPerSample, 8);
    EXPECT_EQ(info->dataSize, 1896);
    // With 1896 data bytes the image is 1952 long, so the samples start at 56.
    EXPECT_EQ(info->dataOffset, wav.size() - 1896);

    EXPECT_FALSE(platform::wavInfo(wav.left(wav.size() - 1))); // data runs past the end
    // The length of 12 keeps the zero bytes; the header is valid but no chunks follow.
    EXPECT_FALSE(platform::wavInfo(QByteArray("RIFF\0\0\0\0WAVE", 12)));
    EXPECT_FALSE(platform::wavInfo(QByteArray("not a sound at all")));
    EXPECT_FALSE(platform::wavInfo(QByteArray()));
}

TEST(Sound, PlaysOnlyWaveImages)
{
    RecordingOutput out;
    platform::setSoundOutput(&out);
    const QByteArray wav = makeWav(10);
    EXPECT_TRUE(platform::playSound(wav, false));
    EXPECT_TRUE(platform::playSound(wav, true));
    QString error;
    EXPECT_FALSE(platform::playSound("RIFF garbage", false, &error));
    EXPECT_FALSE(error.isEmpty());
    // Detached before the assertion, which can leave the test early while `out` is about to be
    // destroyed.
    platform::setSoundOutput(nullptr);
    // Two entries, not three: the refused image never reached the output.
    ASSERT_EQ(out.played.size(), 2);
    EXPECT_EQ(out.played[0].first, wav);
    EXPECT_FALSE(out.played[0].second);
    EXPECT_TRUE(out.played[1].second);
}

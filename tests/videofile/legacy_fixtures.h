#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// DV fixtures made by an encoder written by others (the ffmpeg program),
// and KXV1 / SDV files built around their frames from the byte layouts.
namespace legacy_fixtures {

// Runs ffmpeg: `frames` frames of its test pattern as plain DV, 25 (625-line)
// or 30 (525-line) frames per second; "avi" as container gives DV in AVI.
QByteArray makeDv(const QString &folder, int fps, int frames, const QString &container = QStringLiteral("dv"));
// One plain DV frame of a single colour (an ffmpeg colour name such as "red").
QByteArray makeColourDvFrame(const QString &folder, int fps, const QString &colour);
// The DV frames given, put into an AVI file by ffmpeg without re-encoding.
QByteArray wrapInAvi(const QString &folder, const QByteArray &dv);
// The frames of a plain DV byte stream.
std::vector<QByteArray> splitFrames(const QByteArray &dv, int frameBytes);
// A KXV1 file: header, XML text with the stream count and frame count, padding,
// then frames interleaved stream by stream (frames[(n-1)*streams + s-1]).
// headerFrames (when not negative) is the count the header gives instead; streamHeaders (XML
// text of stream_header records) go into the header's file_data.
QByteArray makeKxv1(const std::vector<QByteArray> &frames, int streams, int framesPerStream, int headerFrames = -1,
                    const QByteArray &streamHeaders = {});
// One stream_header record: active, at a camera position, with its selection rectangle.
QByteArray streamHeader(int stream, bool active, int cameraPos, int left, int top, int right, int bottom);
// ffmpeg's own decode of one DV frame, as a 24-bit picture (a null image when ffmpeg failed).
QImage decodeDvWithFfmpeg(const QString &folder, const QByteArray &frame);
// An SDV file: the DV header record, then groups of `streams` frames.
QByteArray makeSdv(const std::vector<QByteArray> &frames, int streams, int framesPerStream, int16_t selectionStart,
                   bool model);
bool writeFile(const QString &path, const QByteArray &bytes);

// Frames ffmpeg decodes from the file's video; -1 when it reports an error.
int framesFfmpegDecodes(const QString &path);

} // namespace legacy_fixtures

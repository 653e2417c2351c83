// kx3probe: makes and reads recordings through the real video file object.
//   kx3probe synth FILE [--size WxH] [--frames N] [--buffer N] [--fps N] [--quality Q]
//                       [--progressive] [--rotated] [--start-mill MS] [--step MS] [--segments N]
//   kx3probe info FILE
//   kx3probe read FILE FRAME
#include "header/cls_xml_header.h"
#include "platform/dialogs.h"
#include "tests/tools/kx3_synth.h"
#include "videofile/cls_videofile_handler.h"

#include <QApplication>
#include <QStringList>
#include <QTextStream>

namespace {
// Buffered, and flushed when the stream is destroyed after main returns, so results reach the
// caller only if the process ends normally.
QTextStream out(stdout);

// Exit code 2 marks a wrong call; 1 is kept for a recording that could not be made or read.
int usage()
{
    out << "usage: kx3probe synth FILE [options] | info FILE | read FILE FRAME\n";
    return 2;
}

// Declared ahead because main comes before its definition.
int readRecording(cls_VideoFile_handler &file, const QString &command, const QStringList &args,
                  const platform::ScriptedDialogs &dialogs);

void printQuestions(const platform::ScriptedDialogs &dialogs)
{
    // Line breaks inside a message are printed as the visible characters \r\n, so that each such
    // message stays on one key=value line.
    for (const auto &q : dialogs.questions())
        out << "message=" << QString(q.text).replace(QLatin1String("\r\n"), QLatin1String("\\r\\n")) << "\n";
}
} // namespace

int main(int argc, char **argv)
{
    // Has to happen before the QApplication is built, which picks its platform then. A platform
    // the caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // error reports of the video file object are widgets
    // Collects the messages instead of waiting for a user; printQuestions writes them out later.
    platform::ScriptedDialogs dialogs;
    platform::setDialogs(&dialogs);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so 3 means a command and a file are present.
    if (args.size() < 3)
        return usage();
    const QString command = args[1];
    const QString path = args[2];

    if (command == QLatin1String("synth")) {
        kx3synth::Options o;
        for (int i = 3; i < args.size(); ++i) {
            const QString a = args[i];
            // Empty when the option is the last argument; toInt then yields 0 for it. Options with
            // a value step i once more to skip that value.
            const QString v = i + 1 < args.size() ? args[i + 1] : QString();
            if (a == QLatin1String("--size")) {
                // "640x480" splits into 640 and 480; without an x the height becomes 0.
                o.width = v.section(QLatin1Char('x'), 0, 0).toInt();
                o.height = v.section(QLatin1Char('x'), 1, 1).toInt();
                ++i;
            } else if (a == QLatin1String("--frames")) { o.frames = v.toInt(); ++i; }
            else if (a == QLatin1String("--buffer")) { o.bufferSize = v.toInt(); ++i; }
            else if (a == QLatin1String("--fps")) { o.fps = v.toInt(); ++i; }
            else if (a == QLatin1String("--quality")) { o.quality = v.toInt(); ++i; }
            else if (a == QLatin1String("--start-mill")) { o.startMill = v.toInt(); ++i; }
            else if (a == QLatin1String("--step")) { o.stepMs = v.toInt(); ++i; }
            else if (a == QLatin1String("--segments")) { o.segments = v.toInt(); ++i; }
            else if (a == QLatin1String("--progressive")) o.interlaced = false;
            else if (a == QLatin1String("--rotated")) o.rotated = true;
            else return usage();
        }
        const QString error = kx3synth::makeRecording(path, o);
        // Printed before the outcome is examined, so messages raised along the way appear on
        // success as well as on failure.
        printQuestions(dialogs);
        if (!error.isEmpty()) {
            out << "error=" << error << "\n";
            return 1;
        }
        out << "written=" << path << "\n";
        return 0;
    }

    cls_VideoFile_handler file;
    file.setFile_name(path);
    // Reading a damaged file may throw at any stage, so opening, reading and printing all happen
    // inside this block.
    try {
        return readRecording(file, command, args, dialogs);
    } catch (const std::exception &e) {
        // A damaged recording is an answer, not a crash.
        printQuestions(dialogs);
        // Whether the file got open decides the answer: a throw during opening is reported as
        // open=False, a later one as error= with its text.
        out << (file.File_open() ? QStringLiteral("error=") + QString::fromLocal8Bit(e.what()) : QStringLiteral("open=False"))
            << "\n";
        return 1;
    } catch (...) {
        printQuestions(dialogs);
        out << (file.File_open() ? "error=unknown" : "open=False") << "\n";
        return 1;
    }
}

namespace {
int readRecording(cls_VideoFile_handler &file, const QString &command, const QStringList &args,
                  const platform::ScriptedDialogs &dialogs)
{
    file.Open_RGB_File();
    if (!file.File_open()) {
        printQuestions(dialogs);
        out << "open=False\n";
        return 1;
    }
    if (command == QLatin1String("info")) {
        // This line goes out before the values behind it are fetched, so a getter that throws
        // still leaves open=True in the output, followed by the error line from main.
        out << "open=True\n"
            << "width=" << file.Width() << "\nheight=" << file.Height() << "\n"
            << "frames=" << file.num_Frames() << "\nheader_frames=" << file.Num_Header_RGB_frames() << "\n"
            << "calculated_frames=" << file.Num_Calculated_RGB_frames() << "\n"
            << "sample_size=" << file.Read_RGB_Sample_size() << "\nheader_sample_size=" << file.Header_RGB_Sample_size()
            << "\n"
            << "interlaced=" << (file.RGB_interlaced_header() ? "True" : "False") << "\n"
            << "rotated=" << (file.Display_Rotated() ? "True" : "False") << "\n"
            << "segments=" << file.header().Segments_no() << "\n"
            << "fps=" << file.header().RGB_fps() << "\n"
            << "mill_per_frame=" << file.mill_per_Frame() << "\n"
            << "is_strivela=" << (file.is_Strivela() ? "True" : "False") << "\n";
    } else if (command == QLatin1String("read") && args.size() > 3) {
        // Text that is not a number becomes frame 0, and the value is narrowed to the 16 bits the
        // file object takes.
        const int16_t n = int16_t(args[3].toInt());
        // Loads the frame first; the stamps, sizes and bitmap printed below describe the record
        // read here.
        file.Read_RGB_sample(n, true);
        // Printed first so a caller can tell whether to rely on the values that follow; they are
        // printed either way.
        out << "read_failure=" << (videofile::g_Read_Failure ? "True" : "False") << "\n"
            << "position=" << file.RGB_video_adress(n) << "\n"
            << "capture_mill=" << file.KX3_Capture_mill() << "\ncapture_local=" << file.KX3_Capture_local() << "\n"
            << "delta=" << file.KX3_Capture_Delta() << "\njpeg_size=" << file.KX3_JPEG_Size() << "\n"
            << "quality=" << file.KX3_Compression_Quality() << "\nevents=" << file.Capture_HDMI_events() << "\n"
            << "checksum=" << file.RGB_Checksum() << "\nframe_time=" << file.Frame_Time() << "\n"
            << "bitmap=" << file.Frame_Bitmap().Width() << "x" << file.Frame_Bitmap().Height() << "\n";
    } else {
        // Reached by an unknown command and by read without a frame number, but only once the file
        // has opened. Otherwise the answer is open=False with code 1.
        return usage();
    }
    printQuestions(dialogs);
    file.Close_File();
    return 0;
}
} // namespace

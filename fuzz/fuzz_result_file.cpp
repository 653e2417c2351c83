// Loads arbitrary bytes as an existing race result file in the export folder, reads and
// changes a competitor in it and saves it: nothing may crash, and a saved file must load again.
#include "common/kxv_error.h"
#include "fuzz/fuzz_support.h"
#include "results/class_strivela_result_xml.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &scratch = fuzz::setUp();
    // A damaged file is kept aside as .bad, .bad2, ...: start each input in an empty folder.
    QDir folder(scratch.filePath(QStringLiteral("export")));
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    const QString path = folder.filePath(QStringLiteral("SV_Result.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Class_Strivela_result_XML doc;
    if (!doc.Load_Existing_XML(path).ok)
        return 0;
    try {
        (void)doc.Count_Competitor_Nodes();
        QString file;
        int32_t frame = 0;
        doc.Read_Competitor_node(QStringLiteral("1"), QStringLiteral("1"), file, frame);
    } catch (const KxvError &) {
        // a missing competitor or a value that is no number: the caller's error
    }
    doc.XML_Filename(path);
    doc.Override_Competitor_Node(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1:02,30"), {}, {},
                                 QStringLiteral("a\x01.kx3"), QStringLiteral("12"));
    try {
        doc.Create_Result_Node(QStringLiteral("9\x02"));
        doc.Create_Competitor_Node(QStringLiteral("9\x02"), QStringLiteral("3"), QStringLiteral("1:00,00"), {}, {},
                                   {}, {});
    } catch (const KxvError &) {
        // a document without a results element
    }
    if (doc.Serialize()) {
        Class_Strivela_result_XML again;
        if (!again.Load_Existing_XML(path).ok)
            std::abort(); // a file saved as a success must read again
    }
    return 0;
}

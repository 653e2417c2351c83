// The marathon heat file: its layout, values, look-ups, guards and damaged or foreign files.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "common/kxv_error.h"
#include "marathon/marathon_heat_file.h"
#include "platform/xml_dom.h"
#include "tests/support/test_support.h"

using marathon::HeatField;
using marathon::MarathonHeatFile;
using strivela::test::readAll;
using strivela::test::TempDataDir;

namespace {

// Replaces the whole content of path with the raw bytes, so a test can plant text that the class
// under test would not write itself. ASSERT_TRUE leaves only this helper: when the open fails, the
// failure is recorded but the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A new file with the event name, saved.
MarathonHeatFile newFile(const QString &path)
{
    MarathonHeatFile file(path);
    file.Create_Strivela_Marathon_File(QDateTime(QDate(2026, 5, 1), QTime(9, 0, 0)));
    // Has to come before the save: a file not marked present answers NoFile and writes nothing, as
    // SaveGuardsKeepTheFileOnDisk shows.
    file.setPresent(true);
    file.setEventName(QStringLiteral("Name of race"));
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns an object. A failed save is reported here, yet the caller
    // still gets the object.
    EXPECT_EQ(file.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::Saved);
    return file;
}

TEST(MarathonHeatFile, NewFileLayoutNodeByNodeAsAnOutsideParserReadsIt)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon.xml"));
    newFile(path);
    const QByteArray bytes = readAll(path);
    ASSERT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
    // The line ends are checked on the raw bytes because an XML parser turns CR LF into LF and
    // would hide the difference. Within a heat a CR LF follows each field, while the next heat
    // starts right behind the closing tag.
    EXPECT_TRUE(bytes.contains("<heat_start/>\r\n</heat><heat id=\"2\">")) << "no text between two heats";
    EXPECT_TRUE(bytes.contains("<heat id=\"60\"><heat_num/>\r\n<heat_name/>\r\n<heat_highcompetitor/>\r\n<heat_start/>\r\n</heat></Strivela_marathon_file>"))
        << bytes.right(200).constData();

    // Read with Qt's own stream parser, not the one that wrote it.
    QXmlStreamReader xml(bytes);
    QStringList elements;
    QStringList ids;
    QString comment;
    int texts = 0;
    // atEnd() also turns true at a parse error, so broken output ends the loop early. That is why
    // hasError() is asserted before the collected lists are looked at.
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            elements << xml.name().toString();
            if (xml.name() == QLatin1String("heat"))
                ids << xml.attributes().value(QStringLiteral("id")).toString();
            break;
        case QXmlStreamReader::Comment:
            comment = xml.text().toString();
            break;
        case QXmlStreamReader::Characters:
            // Both line ends count, since the parser may hand over CR LF as a bare LF. Besides
            // line breaks the event name is the only text allowed, which proves that the other
            // fields of a new file are empty.
            if (xml.text() == QLatin1String("\r\n") || xml.text() == QLatin1String("\n"))
                ++texts;
            else if (xml.text() != QLatin1String("Name of race"))
                ADD_FAILURE() << "unexpected text " << xml.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(comment.startsWith(QStringLiteral("XML file containing Strivela marathon file, created at: ")));
    ASSERT_EQ(elements.mid(0, 4), (QStringList{"Strivela_marathon_file", "event_name", "event_date", "event_day"}));
    ASSERT_EQ(ids.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(ids[i], QString::number(i + 1));
    // The root and the three event elements make 4, and each of the 60 heats adds itself and its
    // four fields: 4 + 300 = 304.
    EXPECT_EQ(elements.size(), 4 + 60 * 5);
    EXPECT_EQ(elements.mid(4, 5), (QStringList{"heat", "heat_num", "heat_name", "heat_highcompetitor", "heat_start"}));
    // One line break after each of the four fields in 60 heats gives 240, and four more stand
    // outside the heats, 244 in total. A change to the white space of the layout shows up here
    // even when the elements stay the same.
    EXPECT_EQ(texts, 4 + 60 * 4);
}

TEST(MarathonHeatFile, ValuesRoundTripThroughTheFileInLatin1)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon.xml"));
    MarathonHeatFile file = newFile(path);
    // A Heat ID with quotes and brackets is data, never part of a query.
    file.setValue(3, HeatField::Num, QStringLiteral("K1' or '1'='1 <Åsa>"));
    file.setValue(3, HeatField::Name, QStringLiteral("Herrar K1 Ö"));
    file.setValue(60, HeatField::Start, QStringLiteral("10:00:00"));
    ASSERT_EQ(file.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::Saved);
    // In iso-8859-1 the letter Ö is the single byte D6; UTF-8 would have written C3 96, and this
    // check would fail.
    EXPECT_TRUE(readAll(path).contains("Herrar K1 \xD6")) << "written in iso-8859-1";

    // A second object on the same path, so the values below can only come from the disk and not
    // from the memory of the first one.
    MarathonHeatFile again(path);
    ASSERT_TRUE(again.Load_Marathon_file().ok);
    EXPECT_EQ(again.value(3, HeatField::Num), QStringLiteral("K1' or '1'='1 <Åsa>"));
    EXPECT_EQ(again.value(3, HeatField::Name), QStringLiteral("Herrar K1 Ö"));
    EXPECT_EQ(again.value(60, HeatField::Start), QStringLiteral("10:00:00"));
    // A field that was never set reads as an empty text. The comparison does not tell a null
    // QString from an empty one.
    EXPECT_EQ(again.value(2, HeatField::Num), QString());
    // Heats run from 1 to 60. The values next to both ends and a negative one must throw instead
    // of being ignored or adding a heat.
    for (int heat : {0, 61, -1})
        EXPECT_THROW(again.setValue(heat, HeatField::Num, QStringLiteral("x")), KxvError) << heat;
}

TEST(MarathonHeatFile, NamesBeyondLatin1ReadBackWhole)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon.xml"));
    MarathonHeatFile file = newFile(path);
    // Mixes three kinds of character: two letters outside Latin-1, a symbol that takes two QChars
    // (a surrogate pair), and Ö, which Latin-1 does hold.
    const QString name = QStringLiteral("\u0141o\u017a \U0001F6A3 \u00d6rebro");
    file.setValue(4, HeatField::Name, name);
    file.setEventName(QStringLiteral("Wie\u015b"));
    ASSERT_EQ(file.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::Saved);
    const QByteArray bytes = readAll(path);
    // What Latin-1 lacks is written as a decimal character reference: U+0141 becomes 321 and
    // U+1F6A3 becomes 128675, one reference for the whole surrogate pair. Ö stays a plain byte.
    EXPECT_TRUE(bytes.contains("&#321;o&#378; &#128675; \xD6rebro")) << bytes.toStdString();

    MarathonHeatFile again(path);
    ASSERT_TRUE(again.Load_Marathon_file().ok);
    EXPECT_EQ(again.value(4, HeatField::Name), name);
    EXPECT_EQ(again.eventName(), QStringLiteral("Wie\u015b"));
}

TEST(MarathonHeatFile, DeclaredEncodingHoldsAfterAByteOrMarkOrAStrayByte)
{
    // A Latin-1 name in an element name and a text: read as Latin-1 whatever stands before the declaration.
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n<Strivela_marathon_file><event_name>\xD6rebro</event_name>"
                            "<r\xE4kna/></Strivela_marathon_file>";
    struct Case {
        const char *what;
        QByteArray before;
    };
    // The byte-order mark is the one for UTF-8 and so contradicts the declaration. Following it
    // would spoil the names, because the byte D6 followed by an r is not valid UTF-8. The stray
    // byte and the blank are not well-formed XML in front of a declaration, yet they must not stop
    // the load.
    for (const Case &c : {Case{"nothing", ""}, Case{"a byte-order mark", "\xEF\xBB\xBF"}, Case{"a stray byte", "x"},
                          Case{"a stray blank", " "}}) {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("marathon.xml"));
        MarathonHeatFile made = newFile(path);
        made.setValue(1, HeatField::Name, QStringLiteral("\u00d6rebro"));
        ASSERT_EQ(made.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::Saved);
        // The prefix is put in front of the saved bytes on disk, so the rest of the file is
        // exactly what the class wrote.
        writeFile(path, c.before + readAll(path));

        MarathonHeatFile file(path);
        file.setPresent(true);
        ASSERT_TRUE(file.Load_Marathon_file().ok) << c.what;
        EXPECT_EQ(file.value(1, HeatField::Name), QStringLiteral("\u00d6rebro")) << c.what;

        platform::xml::Document doc;
        // The same prefix goes through the document class directly, which lets the test look at an
        // element name as well as a text.
        ASSERT_TRUE(doc.loadBytes(c.before + body)) << c.what;
        EXPECT_EQ(doc.selectSingleNode(QStringLiteral("//event_name")).text(), QStringLiteral("\u00d6rebro")) << c.what;
        EXPECT_FALSE(doc.selectSingleNode(QStringLiteral("//r\u00e4kna")).isNull()) << c.what;
    }
}

TEST(MarathonHeatFile, ADocumentLatin1CannotHoldIsNotSavedAsASuccess)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon.xml"));
    newFile(path);
    const QByteArray before = readAll(path);
    platform::xml::Document doc;
    ASSERT_TRUE(doc.loadBytes(before));
    // XML allows character references in texts but not in names. An element name with U+0141
    // therefore cannot be written in Latin-1 at all, unlike the names in the test above, and the
    // save has to fail with a reason.
    doc.documentElement().appendChild(doc.createElement(QStringLiteral("\u0141odz")));
    QString why;
    EXPECT_FALSE(doc.save(path, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), before) << "the file on disk stays as it was";
}

TEST(MarathonHeatFile, SaveGuardsKeepTheFileOnDisk)
{
    TempDataDir dir;
    const QString path = dir.file(QStringLiteral("marathon.xml"));
    newFile(path);
    const QByteArray before = readAll(path);

    // Neither created nor loaded, though a good file lies at its path. The first save stops
    // because the object is not marked present; once it is, the save stops at the document without
    // content. Either way the bytes on disk must survive.
    MarathonHeatFile empty(path);
    EXPECT_EQ(empty.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::NoFile);
    empty.setPresent(true);
    EXPECT_EQ(empty.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::EmptyDocument);
    EXPECT_EQ(readAll(path), before);
}

TEST(MarathonHeatFile, DamagedOrForeignFileIsSetAsideNeverEmptiedInPlace)
{
    // The first text is cut off and not well-formed; the second parses but has the wrong root
    // element. Both must take the same way out.
    for (const QByteArray &bad : {QByteArray("<Strivela_marathon_file><heat id='1'>"), QByteArray("<other/>")}) {
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("marathon.xml"));
        writeFile(path, bad);
        MarathonHeatFile file(path);
        const marathon::HeatFileLoad load = file.Load_Marathon_file();
        EXPECT_FALSE(load.ok);
        EXPECT_FALSE(load.error.isEmpty());
        // The file is moved, not copied: its bytes are found whole under the name with .bad added,
        // and nothing is left at the old path.
        EXPECT_EQ(load.keptAs, path + QStringLiteral(".bad"));
        EXPECT_EQ(readAll(load.keptAs), bad);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(file.Find_Heat_from_Competitor(QStringLiteral("5")), 0) << "no heats: no heat, no failure";
    }
}

TEST(MarathonHeatFile, FilesOfTheLayoutAreReadWhateverTheirNumberOfHeats)
{
    // Builds a file with heats numbered from 1 and the same body in each, so that the number of
    // heats and the fields within a heat can be varied apart from each other.
    auto layout = [](int heats, const QByteArray &heatBody) {
        QByteArray bytes = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Strivela_marathon_file><event_name>E</event_name>"
                           "<event_date/><event_day/>";
        for (int heat = 1; heat <= heats; ++heat)
            bytes += "<heat id=\"" + QByteArray::number(heat) + "\">" + heatBody + "</heat>";
        return bytes + "</Strivela_marathon_file>";
    };
    const QByteArray four = "<heat_num>H</heat_num><heat_name/><heat_highcompetitor/><heat_start/>";
    // The count of heats does not decide: 1, 59, 60 and 61 are all read. The structure does: 59
    // heats with only a heat_num are refused, and so is a root without the event elements and with
    // a bare heat.
    const std::pair<QByteArray, bool> cases[] = {
        {layout(1, four), true},           {layout(59, four), true},
        {layout(60, four), true},          {layout(61, four), true},
        {layout(59, "<heat_num/>"), false}, {QByteArray("<Strivela_marathon_file><heat id=\"1\"/></Strivela_marathon_file>"), false},
    };
    for (const auto &[bytes, readable] : cases) {
        SCOPED_TRACE(bytes.left(200).toStdString());
        TempDataDir dir;
        const QString path = dir.file(QStringLiteral("marathon.xml"));
        writeFile(path, bytes);
        MarathonHeatFile file(path);
        EXPECT_EQ(file.Load_Marathon_file().ok, readable);
        EXPECT_EQ(QFileInfo::exists(path), readable) << "only a file that is no heat file is set aside";
        if (!readable)
            continue;
        const int heats = int(bytes.count("<heat id="));
        // With 61 heats in the file the load succeeds, but hasHeat(61) is false, because numbers
        // above 60 are not heats to the class.
        EXPECT_EQ(file.hasHeat(heats), heats <= 60);
        // The first number past the usable heats: 2 for a file with one heat, 61 for files with 60
        // or 61.
        EXPECT_FALSE(file.hasHeat(std::min(heats, 60) + 1));
        EXPECT_EQ(file.value(1, HeatField::Num), QStringLiteral("H"));
        // The front office's copy of the same file is taken in too.
        const QString local = dir.file(QStringLiteral("local.xml"));
        MarathonHeatFile office = newFile(local);
        EXPECT_TRUE(office.Copy_XML_file(path).ok);
    }
}

TEST(MarathonHeatFile, StartTimesAreNormalised)
{
    // Parts are padded to two digits, missing seconds become 00 and blanks around the time are
    // dropped. Whatever is not a time of day gives an empty text, such as hour 24, minute 60, a
    // fourth part or a date in front.
    const std::pair<const char *, const char *> cases[] = {
        {"9:5", "09:05:00"}, {"13:45", "13:45:00"}, {"13:45:07", "13:45:07"}, {" 7:01:02 ", "07:01:02"},
        {"", ""},            {"abc", ""},           {"24:00", ""},            {"12:60", ""},
        {"1:2:3:4", ""},     {"2026-05-01 10:00", ""}};
    for (const auto &[typed, stored] : cases) {
        EXPECT_EQ(marathon::Normalise_Start_Time(QString::fromLatin1(typed)), QString::fromLatin1(stored)) << typed;
        // A text counts as a start time exactly when its normalised form is not empty, so the
        // empty text itself does not count.
        EXPECT_EQ(marathon::isStartTimeText(QString::fromLatin1(typed)), *stored != 0) << typed;
    }
}

TEST(MarathonHeatFile, CompetitorsBelongToTheFirstHeatWhoseHighestIsNotBelowThem)
{
    TempDataDir dir;
    MarathonHeatFile file = newFile(dir.file(QStringLiteral("marathon.xml")));
    file.setValue(1, HeatField::HighCompetitor, QStringLiteral("50"));
    file.setValue(2, HeatField::HighCompetitor, QStringLiteral("99"));
    // These cases need a comparison by number: as text, 7 would sort above 50 and 100 below it. 50
    // still belongs to heat 1 because the highest number is included. 100 is above both limits and
    // the remaining heats have none, which gives 0.
    const std::pair<const char *, int> cases[] = {
        {"40", 1}, {"50", 1}, {"7", 1}, {"51", 2}, {"99", 2}, {"100", 0}, {" 12 ", 1}};
    for (const auto &[competitor, heat] : cases)
        EXPECT_EQ(file.Find_Heat_from_Competitor(QString::fromLatin1(competitor)), heat) << competitor;

    for (int heat = 1; heat <= 60; ++heat)
        file.setValue(heat, HeatField::HighCompetitor, QStringLiteral("999"));
    // All 60 heats match here, and the lowest heat number wins.
    EXPECT_EQ(file.Find_Heat_from_Competitor(QStringLiteral("999")), 1);
    // With a limit in every heat and the number above them all, the answer is 61, one past the
    // last heat, and not the 0 given while heats without a limit remained.
    EXPECT_EQ(file.Find_Heat_from_Competitor(QStringLiteral("1000")), 61);
    // Not whole numbers on both sides: compared as texts.
    file.setValue(1, HeatField::HighCompetitor, QStringLiteral("M"));
    // A12 sorts before M, so heat 1 takes it and the 999 in the later heats is not decisive.
    EXPECT_EQ(file.Find_Heat_from_Competitor(QStringLiteral("A12")), 1);
    EXPECT_EQ(file.Find_Heat_from_Competitor(QStringLiteral("Z1")), 61) << "Z1 sorts above M and 999 as text";
}

TEST(MarathonHeatFile, CopyInReplacesOnlyWithAHeatFileAndKeepsABackup)
{
    TempDataDir dir;
    const QString local = dir.file(QStringLiteral("marathon.xml"));
    MarathonHeatFile file = newFile(local);
    const QByteArray before = readAll(local);
    const QString source = dir.file(QStringLiteral("fo.xml"));

    EXPECT_FALSE(file.Copy_XML_file(source).ok) << "missing source";
    EXPECT_EQ(file.Copy_XML_file(source).message, QStringLiteral("Marathon.xml not found in folder: "));
    writeFile(source, "<Strivela_marathon_file><heat id=\"1\"/></Strivela_marathon_file>");
    EXPECT_FALSE(file.Copy_XML_file(source).ok) << "too few heats";
    writeFile(source, "garbage");
    EXPECT_FALSE(file.Copy_XML_file(source).ok);
    EXPECT_EQ(readAll(local), before);

    // A source that is there but cannot be read is an access error, not a missing file.
    const QString unreadable = dir.file(QStringLiteral("folder.xml"));
    // A folder with the name of the file exists but cannot be read as a file, which brings about
    // the access error without changing any permissions.
    ASSERT_TRUE(QDir().mkpath(unreadable));
    const marathon::HeatFileCopy refused = file.Copy_XML_file(unreadable);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("75 "))) << refused.message.toStdString();
    EXPECT_EQ(readAll(local), before);

    // Writes a complete heat file over the garbage at the source path, so the last copy differs
    // from the refused ones only in its source.
    MarathonHeatFile office(source);
    office.Create_Strivela_Marathon_File();
    office.setPresent(true);
    office.setValue(4, HeatField::Name, QStringLiteral("From the office"));
    ASSERT_EQ(office.Save_Marathon_File(), MarathonHeatFile::SaveOutcome::Saved);
    const marathon::HeatFileCopy copy = file.Copy_XML_file(source);
    EXPECT_TRUE(copy.ok);
    EXPECT_EQ(copy.message, source + QStringLiteral(" copied into this PC!"));
    // Read from the object that did the copy, with no load in between: a successful copy also
    // replaces the document in memory.
    EXPECT_EQ(file.value(4, HeatField::Name), QStringLiteral("From the office"));
    EXPECT_EQ(readAll(local), readAll(source));
    // The backup holds the local file as it was just before the copy that succeeded.
    EXPECT_EQ(readAll(local + QStringLiteral(".bak")), before);
}

} // namespace

/*
 * Drives cRegistry against a registry kept in a store file, writing values and reading them back
 * by type, making and deleting keys, and damaging the file itself. Nearly every step builds a
 * fresh accessor, so what it reads comes from the store and not from the object that wrote it.
 * Failed reads give the default value, while failed writes and deletes raise KxvError, which the
 * tests compare by number, text or source.
 */
#include "common/kxv_error.h"
#include "app/registry_access.h"
#include "tests/app_settings/app_settings_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>

#include <functional>
#include <utility>

namespace {

using strivela::test::AppSettingsTest;
using namespace registry;

class Registry : public AppSettingsTest {
protected:
    // Type 0 stands for no type chosen. That is enough for reading, where the stored value
    // supplies the type, but setValue refuses it.
    cRegistry at(const QString &section, const QString &value, int32_t type = 0)
    {
        cRegistry r;
        r.setClassKey(HKEY_CURRENT_USER);
        r.setSectionKey(section);
        r.setValueKey(value);
        r.setValueType(type);
        return r;
    }
    // Gives 0 when f raises nothing, so a call that wrongly succeeds shows up as a mismatch with
    // the expected error number. Exceptions of other types pass through to the test framework.
    int errorOf(const std::function<void()> &f, QString *text = nullptr)
    {
        try {
            f();
        } catch (const KxvError &e) {
            if (text)
                *text = e.description();
            return e.number();
        }
        return 0;
    }
};

TEST_F(Registry, MachineNamesAreKeptWithOneLeadingPair)
{
    cRegistry r;
    // The two-character name is expected to come back empty. A bare name gains two backslashes,
    // and one that already has them does not gain a second pair.
    const struct { const char *in, *out; } cases[] = {{"ab", ""}, {"pc1", "\\\\pc1"}, {"\\\\pc1", "\\\\pc1"}};
    for (const auto &c : cases) {
        r.setMachine(c.in);
        EXPECT_EQ(r.Machine(), c.out) << c.in;
    }
}

TEST_F(Registry, ValuesRoundTripThroughTheStoreByType)
{
    auto text = at("Software\\Strivela", "Name", REG_SZ);
    text.setValue(QStringLiteral("abc"));
    auto word = at("Software\\Strivela", "Count", REG_DWORD);
    word.setValue(258);
    auto bytes = at("Software\\Strivela", "Blob", REG_BINARY);
    // The length is passed explicitly because the bytes contain a zero, at which a plain C string
    // would end.
    bytes.setValue(QByteArray("\x01\x00\xff", 3));

    cRegistry reader = at("software\\STRIVELA", "name"); // names without regard to case
    EXPECT_EQ(reader.Value(), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(reader.ValueType(), REG_SZ);
    EXPECT_EQ(at("Software\\Strivela", "Count").Value(), QVariant(258));
    EXPECT_EQ(at("Software\\Strivela", "Blob").Value(), QVariant(QByteArray("\x01\x00\xff", 3)));

    // The highest byte comes first here, so 00 00 01 02 is 1 * 256 + 2 = 258. Read in the other
    // order it would be 33619968.
    writeRaw(HKEY_CURRENT_USER, "Software\\Strivela", "Big", REG_DWORD_BIG_ENDIAN, QByteArray("\x00\x00\x01\x02", 4));
    writeRaw(HKEY_CURRENT_USER, "Software\\Strivela", "Multi", REG_MULTI_SZ, QByteArray("a\0b\0\0", 5));
    EXPECT_EQ(at("Software\\Strivela", "Big").Value(), QVariant(258));
    // Of the five stored bytes only the last zero is dropped. The zero between the entries and the
    // one that ends the last entry stay in the text, so the expected string needs its length too.
    EXPECT_EQ(at("Software\\Strivela", "Multi").Value().toString(), QString::fromLatin1("a\0b\0", 4));

    QStringList names;
    int32_t count = 0;
    EXPECT_TRUE(at("Software\\Strivela", {}).EnumerateValues(names, count));
    // The three values set through cRegistry and the two written raw. Reading under other letter
    // case must not have added a sixth.
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(names.contains("Count"));
    EXPECT_TRUE(at("Software", {}).EnumerateSections(names, count));
    // The list still held five value names from the call before, so this also shows that
    // enumerating replaces the list instead of adding to it.
    EXPECT_EQ(names, QStringList{"Strivela"});
}

TEST_F(Registry, MissingValuesGiveTheDefaultAndKeepTheType)
{
    auto r = at("Software\\Strivela", "Nothing", REG_BINARY);
    r.setDefault(QStringLiteral("dflt"));
    // One answer for two reads: only the first read, made while the section does not exist, may
    // show a message.
    m_dialogs.addAnswer("OK");
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("dflt"))); // missing section: message too
    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.startsWith("Error reading registry, "));
    // Creates the section through another value, so the next read fails on the value alone.
    at("Software\\Strivela", "Other", REG_SZ).setValue(QStringLiteral("x"));
    EXPECT_EQ(r.Value(), QVariant(QStringLiteral("dflt"))); // missing value: no message
    // Nothing was found that could supply a type, so the one set beforehand must survive both
    // reads.
    EXPECT_EQ(r.ValueType(), REG_BINARY);
    EXPECT_EQ(m_dialogs.questions().size(), 1u);
}

TEST_F(Registry, TextTypeFollowsThePercentSigns)
{
    // All rows are written as REG_SZ and the text decides the stored type. A pair of percent signs
    // with something between them makes it expandable, as in %ab% and %a%. An empty pair, as in
    // %%x, or a single sign, as in 50%, leaves it plain.
    const struct { const char *text; int32_t type; } cases[] = {
        {"%ab%", REG_EXPAND_SZ}, {"%a%", REG_EXPAND_SZ}, {"%%x", REG_SZ}, {"50%", REG_SZ}, {"plain", REG_SZ}};
    for (const auto &c : cases) {
        at("S", "v", REG_SZ).setValue(QString::fromLatin1(c.text));
        auto r = at("S", "v");
        r.Value();
        EXPECT_EQ(r.ValueType(), c.type) << c.text;
    }
}

TEST_F(Registry, RefusedWritesRaiseTheirErrors)
{
    EXPECT_EQ(errorOf([&] { at("S", "v", REG_DWORD).setValue(2.5); }), kErrWrite); // not dropped silently
    // Text under any of these types fails with the write error, whereas text under REG_BINARY
    // below gives the general one.
    for (int32_t type : {0, 6, 7})
        EXPECT_EQ(errorOf([&] { at("S", "v", type).setValue(QStringLiteral("x")); }), kErrWrite) << type;
    EXPECT_EQ(errorOf([&] { at("S", "v", REG_BINARY).setValue(QStringLiteral("x")); }), kErrFailed);
    auto remote = at("S", "v", REG_SZ);
    remote.setMachine("otherpc");
    EXPECT_EQ(errorOf([&] { remote.setValue(QStringLiteral("x")); }), kErrFailed);
    // The write to the other computer raised an error, but a read from it must quietly give the
    // default.
    remote.setDefault(7);
    EXPECT_EQ(remote.Value(), QVariant(7));
    QString text;
    EXPECT_EQ(errorOf([&] { at("Gone", "v").DeleteValue(); }, &text), kErrFailed);
    // The root key appears in the message as its number, not its name.
    EXPECT_EQ(text, QString("Failed to open key '%1',Section: 'Gone' for delete access").arg(HKEY_CURRENT_USER));
}

TEST_F(Registry, EveryRaisedErrorNamesTheProgramAndTheClassAsItsSource)
{
    // Creating the child also creates Parent. The table needs both: Parent must have a subkey to
    // refuse deletion, and must exist so that deleting its value fails for the value and not for
    // the key.
    at("Parent\\Child", {}).CreateKey();
    auto remote = at("S", "v", REG_SZ);
    remote.setMachine("otherpc");
    const std::pair<const char *, std::function<void()>> raisers[] = {
        {"delete key with a subkey", [&] { at("Parent", {}).DeleteKey(); }},
        {"delete missing key", [&] { at("Gone", {}).DeleteKey(); }},
        {"delete value of missing key", [&] { at("Gone", "v").DeleteValue(); }},
        {"delete missing value", [&] { at("Parent", "v").DeleteValue(); }},
        {"write to another computer", [&] { remote.setValue(QStringLiteral("x")); }},
        {"binary from text", [&] { at("S", "v", REG_BINARY).setValue(QStringLiteral("x")); }},
        {"number with decimals", [&] { at("S", "v", REG_DWORD).setValue(2.5); }},
        {"no value type", [&] { at("S", "v", 0).setValue(QStringLiteral("x")); }},
        {"verb list of four", [&] { cRegistry().CreateAdditionalEXEAssociations("kx3_ext", QStringList{"a", "b", "c", "d"}); }},
        {"verbs before the class", [&] { cRegistry().CreateAdditionalEXEAssociations("kx3_ext", QStringList{"a", "b", "c"}); }},
    };
    const QString expected = QCoreApplication::applicationName() + QStringLiteral(".cRegistry");
    // With an empty program name the expected source would be just ".cRegistry", and a source
    // lacking the name would pass.
    ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());
    for (const auto &[name, raise] : raisers) {
        // This text remains if the call raises nothing, so the comparison fails and shows why.
        QString source = QStringLiteral("nothing raised");
        try {
            raise();
        } catch (const KxvError &e) {
            source = e.source();
        }
        EXPECT_EQ(source, expected) << name;
    }
}

TEST_F(Registry, KeysAreCreatedAndDeleted)
{
    auto r = at("A\\B", {});
    EXPECT_FALSE(r.KeyExists());
    EXPECT_TRUE(r.CreateKey());
    EXPECT_TRUE(r.KeyExists());
    EXPECT_TRUE(at("A", {}).KeyExists());
    // Keys must be deleted from the innermost outwards; the refusal here must leave B in place for
    // the next line to delete.
    EXPECT_EQ(errorOf([&] { at("A", {}).DeleteKey(); }), kErrFailed); // still has a subkey
    EXPECT_TRUE(r.DeleteKey());
    EXPECT_FALSE(r.KeyExists());
    // A outlived the deletion of B and now takes a value. Deleting that value works once and
    // raises the second time, when it is gone.
    at("A", "v", REG_SZ).setValue(QStringLiteral("x"));
    EXPECT_TRUE(at("A", "v").DeleteValue());
    EXPECT_EQ(errorOf([&] { at("A", "v").DeleteValue(); }), kErrFailed);
}

TEST_F(Registry, AdditionalAssociationsCheckTheirList)
{
    cRegistry r;
    QString text;
    // The list is read in groups of three, name, text and command, so four entries fail before the
    // class is looked at. The three entries below pass that check and then fail because the class
    // does not exist.
    EXPECT_EQ(errorOf([&] { r.CreateAdditionalEXEAssociations("kx3_ext", QStringList{"a", "b", "c", "d"}); }, &text),
              kErrParameterList);
    EXPECT_EQ(text, "Invalid parameter list passed to CreateAdditionalEXEAssociations - expected Name/Text/Command");
    EXPECT_EQ(errorOf([&] { r.CreateAdditionalEXEAssociations("kx3_ext", QStringList{"a", "b", "c"}); }),
              kErrClassMissing);
    r.setClassKey(HKEY_CLASSES_ROOT);
    r.setSectionKey("kx3_ext");
    EXPECT_FALSE(r.KeyExists()); // nothing was written
}

TEST_F(Registry, SystemErrorTexts)
{
    EXPECT_EQ(System_Error_Text(2), "The system cannot find the file specified.\r\nDec: 2\tHex: 2");
    EXPECT_EQ(System_Error_Text(99999), "(No such error)\r\n\r\nDec: 99999\tHex: 1869F");
}

} // namespace

namespace {

TEST_F(Registry, ADamagedStoreIsSetAsideReportedAndNeverOverwritten)
{
    const QString path = registry::storePath();
    // The text breaks off inside a name, like a file whose writing was interrupted, so it cannot
    // be parsed as JSON.
    const QByteArray damaged("{\"keys\": [ {\"root\": -2147483647, \"path\": \"Software\\\\Strivela\", \"val");
    {
        // The inner block destroys the QFile, which writes out and closes the file before
        // cRegistry opens the store.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    m_dialogs.addAnswer(QStringLiteral("OK"));
    // A single write has to notice the damage, move the file aside, show one message and still
    // store its value in a new file.
    at("Software\\Strivela", "Name", REG_SZ).setValue(QStringLiteral("abc"));

    ASSERT_EQ(m_dialogs.questions().size(), 1u);
    EXPECT_TRUE(m_dialogs.questions()[0].text.contains(path + QStringLiteral(".bad")));
    QFile bad(path + QStringLiteral(".bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), damaged);
    EXPECT_EQ(at("Software\\Strivela", "Name").Value(), QVariant(QStringLiteral("abc")));

    // A second damaged store does not replace the first one set aside.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a store");
    }
    m_dialogs.addAnswer(QStringLiteral("OK"));
    // The store was replaced behind the program's back in mid-test, so this write passes only if
    // the file is looked at again and not taken from memory.
    at("Software\\Strivela", "Other", REG_SZ).setValue(QStringLiteral("x"));
    // Closing and reopening starts the read from the beginning and opens whatever file now has
    // that name.
    bad.close();
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), damaged);
    // With .bad taken, the next damaged store gets a number added to the name.
    QFile second(path + QStringLiteral(".bad1"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), QByteArray("not a store"));
}

} // namespace

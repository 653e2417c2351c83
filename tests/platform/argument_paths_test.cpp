// File names on the command line whose bytes are no text in the system's encoding.
#include "platform/argument_paths.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes bytes to a file named by raw bytes; the test's own reading goes by those bytes too.
bool writeNative(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool nativeExists(const QByteArray &name) { return ::access(name.constData(), F_OK) == 0; }

} // namespace

TEST(ArgumentPaths, AFileNameWithByteFFOnTheCommandLineIsReachedAndKeepsItsSuffix)
{
    strivela::test::TempDataDir dir;
    const QByteArray native = QFile::encodeName(dir.path()) + "/Heat\xff" "5.kx3";
    ASSERT_TRUE(writeNative(native, "recorded bytes"));
    // What the application keeps of it as text names another file.
    const QString kept = QFile::decodeName(native);
    ASSERT_FALSE(QFileInfo::exists(kept));

    const QStringList paths = platform::argumentsAsPaths({"strivela", "-platform", "offscreen", "--data-dir",
                                                          "/tmp/data", native},
                                                         {"strivela", "--data-dir", "/tmp/data", kept});
    ASSERT_EQ(paths.size(), 4);
    EXPECT_EQ(paths.mid(0, 3), (QStringList{"strivela", "--data-dir", "/tmp/data"}));
    const QString path = paths[3];
    EXPECT_TRUE(path.endsWith(QStringLiteral("Heat\uFFFD5.kx3"))) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_EQ(file.readAll(), QByteArray("recorded bytes"));
    // Written through the path, the file itself changes.
    file.seek(0);
    file.write("RECORDED");
    file.close();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("RECORDED bytes"));
    // The same name again gives the same path; the file's own bytes are known for it.
    EXPECT_EQ(platform::pathOfNativeName(native), path);
    EXPECT_EQ(platform::nativePath(path), native);
    EXPECT_TRUE(nativeExists(platform::nativePath(path)));
    // The temporary folder's own removal goes by text names and cannot reach this one.
    EXPECT_EQ(::unlink(native.constData()), 0);
}

TEST(ArgumentPaths, NamesThatAreTextStayAsTheyAre)
{
    strivela::test::TempDataDir dir;
    const QString plain = dir.file(QStringLiteral("Heat \u00e5 7.kx3"));
    ASSERT_TRUE(writeNative(QFile::encodeName(plain), "x"));
    EXPECT_EQ(platform::pathOfNativeName(QFile::encodeName(plain)), plain);
    EXPECT_EQ(platform::nativePath(plain), QFile::encodeName(plain));
    // A missing file is no file: its name is handed on as the system shows it.
    const QByteArray missing = QFile::encodeName(dir.path()) + "/gone\xff.kx3";
    EXPECT_EQ(platform::pathOfNativeName(missing), QFile::decodeName(missing));
    // The test program's own arguments are all text.
    EXPECT_EQ(platform::programArguments(), QCoreApplication::arguments());
}

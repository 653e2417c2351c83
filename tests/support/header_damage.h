#pragma once
// Damages a recording on disk as a hand edit or a bad sector would: one element of its header
// renamed in place (the same length, the XML still well-formed), so the element is missing.
#include "videofile/kx3_format.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace strivela::test {

inline void renameHeaderElement(const QString &path, const QByteArray &name)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
    QByteArray block = f.read(kx3::kHeaderBlockSize);
    QByteArray other = name;
    other.back() = other.back() == 'x' ? 'y' : 'x';
    int renamed = 0;
    for (const QByteArray &tag : {"<" + name + ">", "</" + name + ">", "<" + name + "/>"}) {
        QByteArray to = tag;
        to.replace(name, other);
        for (qsizetype at = block.indexOf(tag); at >= 0; at = block.indexOf(tag, at + 1)) {
            block.replace(at, tag.size(), to);
            ++renamed;
        }
    }
    ASSERT_GT(renamed, 0) << name.toStdString();
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(block), block.size());
}

} // namespace strivela::test

#pragma once
// The hostile picture corpus: small files kept with the picture gate's fuzz seeds, large ones
// written by the build (its hostile_pictures target).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace picturecorpus {

inline QByteArray corpusFile(const char *name)
{
    QFile file(QDir(QStringLiteral(CORVANE_SOURCE_DIR "/fuzz/corpus/picture_gate"))
                   .filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

inline QByteArray generatedFile(const char *name)
{
    QFile file(
        QDir(QStringLiteral(CORVANE_BINARY_DIR "/hostile-pictures")).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly))
        << name << " (written by the build's hostile_pictures target)";
    return file.readAll();
}

} // namespace picturecorpus

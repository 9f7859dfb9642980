#pragma once
// The hostile pictures too large to keep in the repository, made on demand: a 16384 x 16384 and
// an 8000 x 8000 PNG of a few hundred kilobytes, the largest square Qt's own allocation limit lets
// through, pictures on either side of the area limit, a large photo that is fine, and an SVGZ bomb. The build
// writes them out for the tests and the benchmark (fuzz_seeds picture DIR); the fuzz replay runs them as
// generated seeds.

#include <QByteArray>
#include <QList>
#include <QPair>

namespace fuzzsupport {

// A PNG of `width` x `height` pixels whose every row is `row` (of the colour type's bytes, after
// the filter byte), written by hand so that no picture of that size is ever held in memory.
[[nodiscard]] QByteArray handMadePng(quint32 width, quint32 height, int bitDepth, int colourType,
                                     const QByteArray &row);
// A gzip stream (as an .svgz is) of the bytes.
[[nodiscard]] QByteArray gzipped(const QByteArray &bytes);

// By file name; the name says what each is.
[[nodiscard]] QList<QPair<QByteArray, QByteArray>> pictureSeeds();

} // namespace fuzzsupport

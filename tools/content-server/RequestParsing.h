#pragma once
// The parts of a request that the content server reads itself, as pure functions: the path,
// the form or query arguments and the Range header. QtHttpServer splits the request line and
// the headers; everything after that is here, so that it can be tested and fuzzed alone.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace requestparsing {

// The decoded path as segments below the root, or nothing when it could leave the root or
// name a hidden file: "..", ".", dot files, back slashes and NUL are all refused.
[[nodiscard]] std::optional<QStringList> safeSegments(const QByteArray &encodedPath);

// Form and query arguments: "+" is a blank, the rest percent-decoded, in order.
[[nodiscard]] QList<QPair<QString, QString>> parseArguments(const QByteArray &encoded);

struct ByteRange {
    qint64 first = 0;
    qint64 last = 0; // inclusive
};

enum class RangeResult { Whole, Part, Unsatisfiable };

// One "bytes=" range (first-last, first- or -suffix) of a file of `size` bytes. A header we do
// not understand, or one with several ranges, is ignored and the whole file is sent, as HTTP
// allows. A Part always lies inside the file: 0 <= first <= last < size.
[[nodiscard]] RangeResult parseRange(const QByteArray &header, qint64 size, ByteRange *range);

} // namespace requestparsing

/*
 * Turns the raw bytes of a request into checked values without touching files or shared state. The
 * three functions do not call each other, and each does its own decoding or number parsing. A path
 * is refused as a whole through an empty optional, a range header is sorted into one of three
 * outcomes, and argument parsing has no failure result.
 */
#include "RequestParsing.h"

namespace requestparsing {

std::optional<QStringList> safeSegments(const QByteArray &encodedPath)
{
    const QByteArray decoded = QByteArray::fromPercentEncoding(encodedPath);
    // These checks see the decoded bytes, so %5C is caught like a plain back slash. Decoding
    // happens once: %252e ends up as the text %2e and must not be decoded again later.
    if (decoded.contains('\0') || decoded.contains('\\'))
        return std::nullopt;
    const QString path = QString::fromUtf8(decoded);
    // Bytes that are not valid UTF-8 turn into the replacement character and are refused here.
    if (!path.startsWith(u'/') || path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    QStringList segments;
    // The split comes after decoding, so %2F separates segments too. "/" gives an empty list,
    // which is a success and not a refusal.
    for (const QString &segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment.startsWith(u'.'))
            return std::nullopt;
        segments.append(segment);
    }
    return segments;
}

RangeResult parseRange(const QByteArray &header, qint64 size, ByteRange *range)
{
    const QByteArray value = header.trimmed();
    if (!value.startsWith("bytes="))
        return RangeResult::Whole;
    const QByteArray spec = value.mid(6).trimmed();
    if (spec.contains(','))
        return RangeResult::Whole;
    const qsizetype dash = spec.indexOf('-');
    if (dash < 0)
        return RangeResult::Whole;
    const QByteArray firstText = spec.left(dash).trimmed();
    const QByteArray lastText = spec.mid(dash + 1).trimmed();
    const auto number = [](const QByteArray &text, qint64 *out) {
        // Eighteen digits always fit a qint64, so the conversion below cannot overflow. The digit
        // loop also keeps out signs, which toLongLong would accept.
        if (text.isEmpty() || text.size() > 18)
            return false;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        *out = text.toLongLong();
        return true;
    };
    qint64 first = 0;
    qint64 last = 0;
    if (firstText.isEmpty()) {
        qint64 suffix = 0;
        if (!number(lastText, &suffix))
            return RangeResult::Whole;
        if (suffix == 0 || size == 0)
            return RangeResult::Unsatisfiable;
        // With size 1000, "-200" gives 800 to 999, and "-5000" is clamped to 0 to 999.
        range->first = qMax<qint64>(0, size - suffix);
        range->last = size - 1;
        return RangeResult::Part;
    }
    if (!number(firstText, &first))
        return RangeResult::Whole;
    if (lastText.isEmpty()) {
        last = size - 1;
    } else {
        if (!number(lastText, &last) || last < first)
            return RangeResult::Whole;
        // Clamping comes after the order check: "2000-3000" of 1000 bytes is well formed and ends
        // as Unsatisfiable below, not as Whole.
        last = qMin(last, size - 1);
    }
    if (first >= size)
        return RangeResult::Unsatisfiable;
    range->first = first;
    range->last = last;
    return RangeResult::Part;
}

QList<QPair<QString, QString>> parseArguments(const QByteArray &encoded)
{
    QList<QPair<QString, QString>> arguments;
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        const auto decode = [](QByteArray part) {
            // "+" is replaced before percent-decoding, so that an encoded plus, %2B, survives as
            // "+".
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
        };
        // Only the first "=" separates: "a=b=c" gives the name a and the value "b=c". Without one,
        // the whole pair is the name and the value is empty.
        arguments.emplaceBack(decode(pair.left(eq < 0 ? pair.size() : eq)),
                              eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return arguments;
}

} // namespace requestparsing

#include "platform/text/TextCut.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace platform::text {

qsizetype characterBoundaryAtOrBefore(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    if (position == 0 || position == text.size())
        return position;
    // A boundary depends on the characters on both sides of it: one more code unit after the
    // position decides it; a pair needs its low half.
    const qsizetype window = std::min(text.size(), position + 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), window);
    finder.setPosition(position);
    if (finder.isAtBoundary())
        return position;
    const qsizetype before = finder.toPreviousBoundary();
    return before < 0 ? 0 : before;
}

QString cutAtCharacter(const QString &text, qsizetype maxLength)
{
    if (text.size() <= maxLength)
        return text;
    return text.left(characterBoundaryAtOrBefore(text, std::max<qsizetype>(0, maxLength)));
}

} // namespace platform::text

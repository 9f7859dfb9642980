// The podcast player's length reading and time formats, on any text a feed's duration could hold.
#include "FuzzSupport.h"

#include "views/PlayPodcast.h"

#include <QString>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint32 seconds = PlayPodcast::stringToHHMMSS(text);
    fuzzsupport::check(seconds >= 0, "a length is never negative, so the slider's maximum never is");
    const QString shown = PlayPodcast::convertToHHMMSS(seconds);
    fuzzsupport::check(shown.size() >= 5 && shown.size() <= 12,
                       "MM:SS or HH:MM:SS with at most six hour digits");
    fuzzsupport::check(PlayPodcast::stringToHHMMSS(shown) == seconds, "a shown length reads back as itself");
    for (const QChar c : shown)
        fuzzsupport::check(c == u':' || (c >= u'0' && c <= u'9'), "only digits and colons are shown");
    // The same bytes as a number of seconds, fractions and signs included.
    double n = 0;
    if (size >= sizeof(double))
        std::memcpy(&n, data, sizeof n);
    const QString any = PlayPodcast::convertToHHMMSS(n);
    // No upper bound on the hours, but a double has at most 305 digits of them.
    fuzzsupport::check(any.size() >= 5 && any.size() <= 312, "any number of seconds formats within bounds");
    if (std::isfinite(n) && std::abs(n) < 1e15)
        fuzzsupport::check(any == (n <= -1 ? QStringLiteral("-") : QString()) +
                                      PlayPodcast::convertToHHMMSS(std::floor(std::abs(n))),
                           "a fraction is cut off and a minus stands before the size");
    return 0;
}

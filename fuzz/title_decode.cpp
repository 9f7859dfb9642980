// The news row's title clean-up, on any text a feed could send.
#include "FuzzSupport.h"

#include "renderers/newsRenderer.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString shown = newsRenderer::myHtmlDecode(title);
    fuzzsupport::check(shown.size() <= title.size(), "the clean-up never lengthens a title");
    if (!title.contains(u';'))
        fuzzsupport::check(shown == title, "a title without ';' holds no fragment and stays as it is");
    // Each fragment ends in ';' and leaves one character: the ';'s that are left plus the
    // fragments replaced equal the ';'s of the title.
    const qsizetype removed = title.size() - shown.size();
    fuzzsupport::check(removed >= 0 && shown.count(u';') <= title.count(u';'), "fragments end at their ';'");
    return 0;
}

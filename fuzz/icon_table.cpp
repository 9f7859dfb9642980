// The news-source table: a reply parsed as the table, then looked up with links from the input.
#include "FuzzSupport.h"

#include "configs/NewsRendererIconControl.h"

#include <QByteArray>
#include <QString>

// The input plays both roles, table and link, so a lookup can meet text that also stands in the
// parsed reply. Parsing may load nothing, and the lookups run either way.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    NewsRendererIconControl table;
    table.processXML(reply);
    const bool loaded = table.isLoaded();
    // The 64-byte cut can split a UTF-8 sequence, which then decodes to a replacement character.
    for (const QString &link : {QStringLiteral("http://127.0.0.1/news/gazette/1"), QString::fromUtf8(reply),
                                QString::fromUtf8(reply.left(64))}) {
        const QString icon = table.getIconFile(link);
        if (!loaded)
            fuzzsupport::check(icon == u"other.png", "without a table every link gets other.png");
        fuzzsupport::check(!icon.contains(QChar(0)), "no icon name holds a NUL");
    }
    fuzzsupport::check(table.getIconFile(std::nullopt) == u"other.png", "no link, other.png");
    return 0;
}

#include "platform/web/WebAddress.h"

namespace platform::web {

bool isSafeWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl keeps schemes in lower case, so "HTTP:" compares equal here.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl webAddressFromText(const QString &text)
{
    return QUrl(text.trimmed(), QUrl::TolerantMode);
}

} // namespace platform::web

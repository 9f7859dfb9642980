/*
 * Both openURL() overloads pass through one address check before the virtual openSafeUrl() runs,
 * so an implementation needs no check of its own.
 */
#include "platform/web/SystemBrowser.h"

#include "platform/web/WebLog.h"

#include "platform/web/WebAddress.h"

#include <QDesktopServices>

namespace platform::web {

bool SystemBrowser::openURL(const QString &address)
{
    return openURL(webAddressFromText(address));
}

bool SystemBrowser::openURL(const QUrl &url)
{
    if (!isSafeWebAddress(url)) {
        qCWarning(lcWeb).noquote() << "refused to open an address of scheme" << url.scheme();
        return false;
    }
    return openSafeUrl(url);
}

bool DesktopSystemBrowser::openSafeUrl(const QUrl &url)
{
    // True means the desktop accepted the request, not that a page appeared.
    return QDesktopServices::openUrl(url);
}

} // namespace platform::web

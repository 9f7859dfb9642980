#pragma once
// Opens a link outside the app in the user's browser. Every implementation gets only addresses
// that passed isSafeWebAddress; anything else is refused here.

#include <QString>
#include <QUrl>

namespace platform::web {

class SystemBrowser {
public:
    SystemBrowser() = default;
    virtual ~SystemBrowser() = default;
    SystemBrowser(const SystemBrowser &) = delete;
    SystemBrowser &operator=(const SystemBrowser &) = delete;

    // Answers whether the address was handed to the browser.
    bool openURL(const QString &address);
    bool openURL(const QUrl &url);

protected:
    virtual bool openSafeUrl(const QUrl &url) = 0;
};

// The desktop's browser, through QDesktopServices.
class DesktopSystemBrowser final : public SystemBrowser {
protected:
    bool openSafeUrl(const QUrl &url) override;
};

} // namespace platform::web

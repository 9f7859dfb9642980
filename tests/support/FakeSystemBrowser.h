#pragma once
// A system browser for tests: records the addresses it was handed (only safe ones reach it).

#include "platform/web/SystemBrowser.h"

#include <QList>

namespace testsupport {

class FakeSystemBrowser final : public platform::web::SystemBrowser {
public:
    [[nodiscard]] const QList<QUrl> &opened() const { return m_opened; }
    // What openURL answers for a safe address, as the desktop would when no browser is set up.
    void setSucceeds(bool succeeds) { m_succeeds = succeeds; }

protected:
    bool openSafeUrl(const QUrl &url) override
    {
        m_opened.append(url);
        return m_succeeds;
    }

private:
    QList<QUrl> m_opened;
    bool m_succeeds = true;
};

} // namespace testsupport

/*
 * Checks which addresses may be opened: http and https with a host pass, and the rest of the
 * sample texts are refused. One table of texts and verdicts feeds two tests, first through the
 * plain address check and then through a fake browser that records what reaches it. The last test
 * runs the desktop browser with Qt's URL handlers pointed at a local catcher, so the opened
 * address ends up in a list instead of a real browser.
 */
#include "platform/web/WebAddress.h"
#include "platform/web/SystemBrowser.h"
#include "support/FakeSystemBrowser.h"

#include <QDesktopServices>
#include <QObject>

#include <gtest/gtest.h>

using namespace platform::web;

namespace {

// A raw text as it might arrive and whether it may be opened; the same verdict is expected from
// the check and from openURL().
struct AddressCase {
    const char16_t *text;
    bool safe;
};

// Links as feeds, push messages, the configuration and pages hand them over.
const AddressCase kAddresses[] = {
    {u"http://example.com/story/1", true},
    {u"https://example.com", true},
    {u"HTTPS://Example.COM/a?b=c#d", true},
    {u"  https://example.com/padded\n", true},
    {u"http://127.0.0.1:8080/page.html", true},
    {u"http://[::1]/page", true},
    {u"https://user@example.com/", true},
    {u"", false},
    {u"   ", false},
    {u"file:///etc/passwd", false},
    {u"FILE:///etc/passwd", false},
    {u"javascript:alert(1)", false},
    {u"JavaScript:alert(1)", false},
    {u"java\tscript:alert(1)", false},
    {u"data:text/html,<b>hi</b>", false},
    {u"about:blank", false},
    {u"corvane://story/1", false},
    {u"ftp://example.com/file", false},
    {u"mailto:someone@example.com", false},
    {u"view-source:http://example.com/", false},
    {u"blob:https://example.com/6a2b", false},
    {u"chrome://settings", false},
    {u"qrc:/assets/page.html", false},
    {u"/relative/story.html", false},
    {u"www.example.com/story", false},
    {u"http://", false},
    {u"http:///path-without-host", false},
    {u"https:example.com", false},
};

TEST(WebAddress, OnlyHttpAndHttpsWithAHostAreSafe)
{
    for (const auto &c : kAddresses) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(isSafeWebAddress(webAddressFromText(text)), c.safe) << text.toStdString();
    }
}

TEST(WebAddress, TextIsOnlyTrimmed)
{
    // Only the outer blanks go; the one inside the path is left to QUrl.
    EXPECT_EQ(webAddressFromText(QStringLiteral(" https://example.com/a b?q=1 ")),
              QUrl(QStringLiteral("https://example.com/a b?q=1")));
    EXPECT_TRUE(webAddressFromText(QString()).isEmpty());
}

TEST(SystemBrowser, HandsOnlySafeAddressesToTheImplementation)
{
    testsupport::FakeSystemBrowser browser;
    QList<QUrl> expected;
    for (const auto &c : kAddresses) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(browser.openURL(text), c.safe) << text.toStdString();
        if (c.safe)
            expected.append(webAddressFromText(text));
    }
    // Comparing whole lists also catches a refused address that was passed on, a repeated one or a
    // changed order.
    EXPECT_EQ(browser.opened(), expected);

    // The browser's own failure is reported, not hidden.
    browser.setSucceeds(false);
    EXPECT_FALSE(browser.openURL(QUrl(QStringLiteral("https://example.com/"))));
}

// QDesktopServices calls its handler by slot name, which needs a QObject with moc data; hence the
// .moc include at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> caught;
public Q_SLOTS:
    // The name must match the "open" given to setUrlHandler().
    void open(const QUrl &url) { caught.append(url); }
};

TEST(SystemBrowser, DesktopBrowserOpensThroughQDesktopServices)
{
    // Every scheme is caught here, so a refused address that slipped through would show up.
    const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                              QStringLiteral("file"), QStringLiteral("javascript"),
                              QStringLiteral("data"), QStringLiteral("corvane")};
    UrlCatcher catcher;
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");

    DesktopSystemBrowser browser;
    EXPECT_TRUE(browser.openURL(QStringLiteral("https://example.com/video/7")));
    EXPECT_FALSE(browser.openURL(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(browser.openURL(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(browser.openURL(QStringLiteral("data:text/plain,x")));
    EXPECT_FALSE(browser.openURL(QStringLiteral("corvane://x")));
    // Exactly one entry shows both that the good address arrived and that the four others did not.
    EXPECT_EQ(catcher.caught, QList<QUrl>{QUrl(QStringLiteral("https://example.com/video/7"))});

    // URL handlers are process-wide, so they are removed before the catcher goes out of scope and
    // other tests run.
    for (const QString &scheme : schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace

#include "WebAddressTest.moc"

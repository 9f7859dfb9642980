// The web view over the real QtWebEngine, against pages from a loopback server.
#include "PageServer.h"
#include "WebTestSupport.h"
#include "platform/web/QtWebEngineBackend.h"
#include "platform/web/StageWebView.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using namespace platform::web;
using webtests::clickElement;
using webtests::runScript;
using webtests::settle;

namespace {

const QByteArray kPageA = R"html(<!doctype html><html><head><title>A</title>
<style>body { margin: 0; background: #ff0000; } a { display: block; height: 30px; }</style></head><body>
<a id="toB" href="/b.html">to B</a>
<a id="toFile" href="file:///etc/hostname">file</a>
<a id="toData" href="data:text/html,<title>D</title>data">data</a>
<a id="toJs" href="javascript:void(location.href='file:///etc/hostname')">javascript</a>
<a id="toCustom" href="corvane://story/1">custom scheme</a>
<a id="toMail" href="mailto:someone@example.com">mail</a>
<a id="toAbout" href="about:blank">about</a>
<a id="blankB" target="_blank" href="/b.html">B in a new window</a>
<a id="blankFile" target="_blank" href="file:///etc/hostname">file in a new window</a>
<a id="frag" href="#second">fragment</a>
<a id="download" href="/file.bin">download</a>
<div id="second" style="margin-top: 3000px">second</div>
</body></html>)html";

const QByteArray kPageB = R"html(<!doctype html><html><head><title>B</title></head>
<body style="margin: 0; background: #0000ff">B</body></html>)html";

// The process's own children named after Chromium's helper: the engine has started.
int webEngineChildren()
{
    int count = 0;
    const QString me = QString::number(getpid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype open = line.indexOf(u'(');
        const qsizetype close = line.lastIndexOf(u')');
        if (open < 0 || close < open)
            continue;
        const QString name = line.mid(open + 1, close - open - 1);
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (rest.size() > 1 && rest.at(1) == me && name.startsWith(QLatin1String("QtWebEngine")))
            ++count;
    }
    return count;
}

int webEngineViews()
{
    int count = 0;
    for (QWidget *w : QApplication::allWidgets())
        count += qobject_cast<QWebEngineView *>(w) != nullptr;
    return count;
}

// Must run before anything else in its process has made a web view; CTest runs every test in
// a process of its own.
TEST(QtWebEngineStart, EngineStartsWithTheFirstWebViewOnly)
{
    if (QtWebEngineFactory::instance().hasStarted())
        GTEST_SKIP() << "another test in this process already started the engine";
    EXPECT_TRUE(StageWebView::isSupported());
    settle(200);
    EXPECT_FALSE(QtWebEngineFactory::instance().hasStarted());
    EXPECT_EQ(webEngineViews(), 0);
    EXPECT_EQ(webEngineChildren(), 0);

    webtests::PageServer server;
    server.setHtml(QStringLiteral("/b.html"), kPageB);
    StageWebView view;
    EXPECT_TRUE(QtWebEngineFactory::instance().hasStarted());
    EXPECT_EQ(webEngineViews(), 1);
    int completes = 0;
    view.addEventListener(StageWebView::Complete, [&](const Event &) { ++completes; });
    view.loadURL(server.url(QStringLiteral("/b.html")).toString());
    WAIT_UNTIL(completes == 1);
    EXPECT_GT(webEngineChildren(), 0);
}

class QtWebEngineView : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.setHtml(QStringLiteral("/a.html"), kPageA);
        server.setHtml(QStringLiteral("/b.html"), kPageB);
        server.setPage(QStringLiteral("/file.bin"),
                       {QByteArray(2048, 'x'), "application/octet-stream",
                        "Content-Disposition: attachment; filename=\"file.bin\"\r\n"});
        window.resize(480, 640);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        view = std::make_unique<StageWebView>();
        view->setStage(&window);
        view->setViewPort({0, 0, 480, 640});
        view->addEventListener(StageWebView::LocationChange, [this](const Event &) {
            locations << view->location();
            history << std::pair(view->isHistoryBackEnabled(), view->isHistoryForwardEnabled());
        });
        view->addEventListener(StageWebView::Complete, [this](const Event &) { ++completes; });
    }

    [[nodiscard]] QWebEngineView *native() const
    {
        auto *backend = dynamic_cast<QtWebEngineBackend *>(view->backend());
        return backend ? backend->view() : nullptr;
    }
    [[nodiscard]] QString url(const QString &path) const { return server.url(path).toString(QUrl::FullyEncoded); }
    [[nodiscard]] QString title() const { return runScript(native()->page(), QStringLiteral("document.title")).toString(); }

    void loadA()
    {
        const int before = completes;
        ASSERT_TRUE(view->loadURL(url(QStringLiteral("/a.html"))));
        WAIT_UNTIL(completes > before && view->location() == url(QStringLiteral("/a.html")));
    }

    webtests::PageServer server;
    QWidget window;
    std::unique_ptr<StageWebView> view;
    QStringList locations;
    QList<std::pair<bool, bool>> history;
    int completes = 0;
};

TEST_F(QtWebEngineView, FollowsALinkAndStepsThroughTheHistory)
{
    loadA();
    EXPECT_EQ(locations.last(), url(QStringLiteral("/a.html")));
    EXPECT_FALSE(view->isHistoryBackEnabled());
    EXPECT_FALSE(view->isHistoryForwardEnabled());

    locations.clear();
    history.clear();
    clickElement(native(), QStringLiteral("toB"));
    WAIT_UNTIL(completes == 2);
    EXPECT_EQ(view->location(), url(QStringLiteral("/b.html")));
    ASSERT_FALSE(locations.isEmpty());
    EXPECT_EQ(locations.last(), url(QStringLiteral("/b.html")));
    // What a screen's location-change handler reads for its history buttons.
    EXPECT_EQ(history.last(), std::pair(true, false));

    view->historyBack();
    WAIT_UNTIL(view->location() == url(QStringLiteral("/a.html")));
    WAIT_UNTIL(view->isHistoryForwardEnabled());
    EXPECT_FALSE(view->isHistoryBackEnabled());
    EXPECT_EQ(history.last(), std::pair(false, true));

    view->historyForward();
    WAIT_UNTIL(view->location() == url(QStringLiteral("/b.html")));
    EXPECT_TRUE(view->isHistoryBackEnabled());
    EXPECT_FALSE(view->isHistoryForwardEnabled());
    EXPECT_EQ(title(), QStringLiteral("B"));
}

} // namespace

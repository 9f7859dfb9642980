#include "WebTestSupport.h"

#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace webtests {

QVariant runScript(QWebEnginePage *page, const QString &code)
{
    // Shared: a late answer after a time-out must not write into a finished call.
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(code, [answer](const QVariant &value) { *answer = value; });
    if (!waitUntil([&] { return answer->has_value(); })) {
        ADD_FAILURE() << "script timed out: " << code.toStdString();
        return {};
    }
    return **answer;
}

void clickElement(QWebEngineView *view, const QString &id)
{
    // Chromium drops input that arrives before the page has drawn; two animation frames in,
    // it has.
    runScript(view->page(), QStringLiteral("window.corvaneDrawn = false;"
                                           " requestAnimationFrame(() => requestAnimationFrame(() =>"
                                           " window.corvaneDrawn = true)); 1"));
    for (int i = 0; i < 100 && !runScript(view->page(), QStringLiteral("window.corvaneDrawn")).toBool(); ++i)
        settle(10);
    const QVariantList centre =
        runScript(view->page(),
                  QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                                 " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                      .arg(id))
            .toList();
    if (centre.size() != 2) {
        ADD_FAILURE() << "no element " << id.toStdString();
        return;
    }
    const QPoint at(qRound(centre.at(0).toDouble()), qRound(centre.at(1).toDouble()));
    // The page's input goes to the render widget that the view keeps as its focus proxy.
    QWidget *target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

void settle(int ms)
{
    testsupport::spin(ms);
}

} // namespace webtests

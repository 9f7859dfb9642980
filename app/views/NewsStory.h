#pragma once
// One web page inside the app: a story, a push message's story, a player's profile or a
// tweet's link. The page lies in a web view below the action bar, with back, forward and close.

#include "platform/events/EventDispatcher.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"

#include <QPointer>

#include <memory>
#include <optional>

class QToolButton;
struct AppContext;

namespace platform::ui {
class TabbedViewNavigatorApplication;
}
namespace platform::web {
class StageWebView;
}

class NewsStory : public platform::ui::View {
    Q_OBJECT
public:
    static inline const QString InitialTitle = QStringLiteral("News Story");

    // The data is an Item (std::shared_ptr<Item>) or a StoryLink; only its title and link are read.
    explicit NewsStory(AppContext &context, QWidget *parent = nullptr);
    ~NewsStory() override;

    [[nodiscard]] platform::web::StageWebView *webView() const { return m_webView.get(); }
    [[nodiscard]] QToolButton *btPrevPage() const { return m_btPrevPage; }
    [[nodiscard]] QToolButton *btNextPage() const { return m_btNextPage; }
    [[nodiscard]] QToolButton *closeButton() const { return m_button1; }
    [[nodiscard]] double scaleFactor() const { return m_scaleFactor; }

    // The web view's rectangle in device pixels: below the action bar down to the bottom of
    // the tabbed area, the stage's full width.
    [[nodiscard]] static QRect webViewRect(int actionBarHeight, int tabbedAreaHeight, int stageWidthPixels,
                                           double scaleFactor);

protected:
    void view1_creationCompleteHandler();
    void resizeWebView();
    void view1_resizeHandler();
    void locationChangedHandler();
    void btPrevPage_clickHandler();
    void btNextPage_clickHandler();
    void button1_clickHandler();
    void view1_backKeyPressedHandler(const platform::ui::BackKeyPressedEvent &event);

private:
    struct Story {
        std::optional<QString> title;
        std::optional<QString> link;
    };
    [[nodiscard]] Story story() const;

    AppContext &m_context;
    QPointer<platform::ui::TabbedViewNavigatorApplication> m_theParent;
    double m_scaleFactor = 1;
    std::unique_ptr<platform::web::StageWebView> m_webView;
    QToolButton *m_btPrevPage;
    QToolButton *m_btNextPage;
    QToolButton *m_button1;
    platform::Subscriptions m_subscriptions;
    platform::Subscription m_webSubscription;
};

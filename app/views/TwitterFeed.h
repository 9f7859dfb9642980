#pragma once
// The Twitter tab's first screen: the club's hashtag feed or its players' list feed, one
// toggle button in the action bar, a busy indicator while a feed is awaited and
// pull-to-refresh. The rows (tweetRenderer) handle the taps on tweets.

#include "views/RefreshStrip.h"

#include "views/ContentTab.h"

#include <any>
#include <memory>

namespace platform {
class PropertyChangeEvent;
} // namespace platform
class QLabel;
class QToolButton;
class TwitterGeneral;
class TwitterPlayers;

class TwitterFeed : public ContentTab {
    Q_OBJECT
public:
    static constexpr int MaxStripHeight = 40;
    static inline const QString PlayersLabel = QStringLiteral("Players");
    static inline const QString GeneralLabel = QStringLiteral("General");
    static inline const QString &ReleaseText = RefreshStrip::ReleaseText;

    enum class Feed { Hashtag, Players };

    explicit TwitterFeed(AppContext &context, QWidget *parent = nullptr);
    ~TwitterFeed() override;

    // Receivers of the two services' result events.
    void twitterGeneral_result(const platform::rpc::ResultEvent &event)
    {
        twitter_resultHandler(event, Feed::Hashtag);
    }
    void twitterPlayers_result(const platform::rpc::ResultEvent &event)
    {
        twitter_resultHandler(event, Feed::Players);
    }

    // The feed that the button's label puts on the screen: "General" shows the players' list
    // feed, any other text the hashtag feed.
    [[nodiscard]] static Feed feedShownBy(const QString &label);
    // The height of the refresh strip for a reported vertical scroll position.
    [[nodiscard]] static int stripHeightFor(double scrollPosition);

    [[nodiscard]] QToolButton *btToggleFeeds() const { return m_btToggleFeeds; }
    [[nodiscard]] platform::ui::List *lsTwitter() const { return m_lsTwitter; }
    [[nodiscard]] QWidget *gpRefresh() const { return m_gpRefresh; }
    [[nodiscard]] platform::ui::BusyIndicator *biRefresh() const { return m_biRefresh; }
    [[nodiscard]] QLabel *liRefresh() const { return m_liRefresh; }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] const platform::CollectionPtr &theListSource() const { return m_theListSource; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult() const { return *m_getDataResult; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult2() const { return *m_getDataResult2; }
    [[nodiscard]] bool refreshing() const { return _refreshing; }
    [[nodiscard]] int stripHeight() const { return m_stripHeight; }
    [[nodiscard]] bool stripInLayout() const { return m_stripInLayout; }

protected:
    void view1_creationCompleteHandler();
    void getData();
    void btToggleFeeds_clickHandler();
    void twitter_resultHandler(const platform::rpc::ResultEvent &event, Feed feed);
    void handleScroll(const platform::PropertyChangeEvent &event);
    void lsTwitter_mouseUpHandler();
    void updateReleaseBox(bool busy);
    // A row's tap on one of its tags: the link opens in the story view on this tab.
    void openStory(std::any item);

    void resizeEvent(QResizeEvent *e) override;

private:
    // Sends the feed's request with the configuration's text for it, read now; with no
    // configuration record nothing is sent.
    void request(Feed feed);
    // Only the reply to the latest request of the feed on the screen changes the list: an
    // older reply, or one of the other feed, would show a stale or empty list.
    [[nodiscard]] bool isAwaitedReply(Feed feed, const platform::rpc::AsyncTokenPtr &token) const;
    [[nodiscard]] platform::rpc::CallResponder &holder(Feed feed) const;
    void setStrip(int height, bool inLayout);
    void layoutContent();

    std::unique_ptr<TwitterGeneral> m_twitterGeneral;
    std::unique_ptr<TwitterPlayers> m_twitterPlayers;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult2;
    QToolButton *m_btToggleFeeds = nullptr;
    platform::ui::List *m_lsTwitter = nullptr;
    QWidget *m_gpRefresh = nullptr;
    platform::ui::BusyIndicator *m_biRefresh = nullptr;
    QLabel *m_liRefresh = nullptr;
    platform::ui::BusyIndicator *m_biLoading = nullptr;
    platform::CollectionPtr m_theListSource;
    bool _refreshing = false;
    int m_stripHeight = 0;
    bool m_stripInLayout = false;
    platform::Subscription m_scrollSubscription;
    platform::Subscriptions m_subscriptions;
};

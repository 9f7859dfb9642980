#pragma once
// The news tab: the club's stories, each tagged with its source's display name, a drop-down
// filter by source, pull-to-refresh, and a tap that opens the story. Kept for the whole run.

#include "views/RefreshStrip.h"

#include "views/ContentTab.h"

#include <memory>
#include <optional>

namespace platform {
class Event;
class PropertyChangeEvent;
} // namespace platform
namespace platform::ui {
class DropDownList;
}
class QLabel;
class Item;
class NewsByClub;

class CorvaneHomeView : public ContentTab {
    Q_OBJECT
public:
    static constexpr int MaxStripHeight = 40;
    static constexpr int FilterTop = 8;
    static inline const QString &ReleaseText = RefreshStrip::ReleaseText;
    static inline const QString RefreshingText = QStringLiteral("Refreshing..");

    explicit CorvaneHomeView(AppContext &context, QWidget *parent = nullptr);
    ~CorvaneHomeView() override;

    // Receivers of the news service's events.
    void newsByClub_result(const platform::rpc::ResultEvent &event) { newsRSS_resultHandler(event); }
    void newsByClub_fault(const platform::rpc::FaultEvent &event) { newsRss_faultHandler(event); }

    // The display name of the first configured source whose token occurs in the story's link;
    // the empty text when none does or no sources are configured; absent when the matching
    // token has no display name at its position.
    [[nodiscard]] std::optional<QString> processStorySource(const Item &story) const;

    [[nodiscard]] platform::ui::List *lsNews() const { return m_lsNews; }
    [[nodiscard]] platform::ui::DropDownList *dlFilter() const { return m_dlFilter; }
    [[nodiscard]] QWidget *gpRefresh() const { return m_gpRefresh; }
    [[nodiscard]] platform::ui::BusyIndicator *biRefresh() const { return m_biRefresh; }
    [[nodiscard]] QLabel *liRefresh() const { return m_liRefresh; }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] const platform::CollectionPtr &newsSource() const { return m_newsSource; }
    [[nodiscard]] bool refreshing() const { return _refreshing; }
    [[nodiscard]] int stripHeight() const { return m_stripHeight; }
    [[nodiscard]] bool stripInLayout() const { return m_stripInLayout; }

protected:
    void view1_creationCompleteHandler();
    void getData();
    void newsRSS_resultHandler(const platform::rpc::ResultEvent &event);
    void newsRss_faultHandler(const platform::rpc::FaultEvent &event);
    void handleScroll(const platform::PropertyChangeEvent &event);
    void lsNews_mouseUpHandler();
    void updateReleaseBox(const QString &text);
    void dlFilter_changeHandler();
    [[nodiscard]] static bool filterNews(const platform::Value &story, const QString &sourceName);
    void lsNews_changeHandler(int newIndex);

    void resizeEvent(QResizeEvent *e) override;

private:
    // Steps of the reply handling: the stories' source names, the filter's entries.
    void tagStories();
    void fillFilter();
    void clubConfig_changeHandler();
    void setStrip(int height, bool inLayout);
    void closeStrip();
    void layoutContent();

    platform::ui::List *m_lsNews;
    platform::ui::DropDownList *m_dlFilter;
    QWidget *m_gpRefresh;
    platform::ui::BusyIndicator *m_biRefresh;
    QLabel *m_liRefresh;
    platform::ui::BusyIndicator *m_biLoading;
    std::unique_ptr<NewsByClub> m_newsByClub;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult2;
    platform::CollectionPtr m_newsSource;
    bool _refreshing = false;
    int m_stripHeight = 0;
    bool m_stripInLayout = false;
    platform::Subscriptions m_subscriptions;
};

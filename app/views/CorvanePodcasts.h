#pragma once
// The podcasts tab's first screen, present when the club has podcasts: the club's episodes from
// the podcast feed, and a tap that opens the player for that very episode. Made afresh each time
// it is shown; its request goes with it.

#include "views/ContentTab.h"

#include <memory>

class Podcastbyclub;

class CorvanePodcasts : public ContentTab {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Podcasts");

    explicit CorvanePodcasts(AppContext &context, QWidget *parent = nullptr);
    ~CorvanePodcasts() override;

    // Receivers of the podcast service's result and of the list's selection changes.
    void podcastService_result(const platform::rpc::ResultEvent &event) { kilnside_resultHandler(event); }
    void lsPodcasts_change(int newIndex) { list1_changeHandler(newIndex); }

    [[nodiscard]] platform::ui::List *lsPodcasts() const { return m_lsPodcasts; }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult() const { return *m_getDataResult; }

protected:
    void getData();
    void kilnside_resultHandler(const platform::rpc::ResultEvent &event);
    void list1_changeHandler(int newIndex);
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutContent();

    std::unique_ptr<Podcastbyclub> m_podcastService;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    platform::ui::List *m_lsPodcasts;
    platform::ui::BusyIndicator *m_biLoading;
    platform::Subscriptions m_subscriptions;
};

#pragma once
// The videos tab: the club's videos, one row each with thumbnail and title. A tap opens the
// video's page in the system browser; the tab stays as it was.

#include "views/ContentTab.h"

#include <memory>

class Videosbyclub;

class VideoPlayer : public ContentTab {
    Q_OBJECT
public:
    explicit VideoPlayer(AppContext &context, QWidget *parent = nullptr);
    ~VideoPlayer() override;

    // Receivers of the videos service's events.
    void videosService_result(const platform::rpc::ResultEvent &event) { videos_resultHandler(event); }
    void videosService_fault(const platform::rpc::FaultEvent &event) { videos_faultHandler(event); }

    [[nodiscard]] platform::ui::List *lsPlayer() const { return m_lsPlayer; }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult() const { return *m_getDataResult; }

protected:
    void view1_creationCompleteHandler();
    void getData();
    void videos_resultHandler(const platform::rpc::ResultEvent &event);
    void videos_faultHandler(const platform::rpc::FaultEvent &event);
    void lsPlayer_changeHandler(int newIndex);

    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutContent();

    platform::ui::List *m_lsPlayer;
    platform::ui::BusyIndicator *m_biLoading;
    std::unique_ptr<Videosbyclub> m_videosService;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    platform::Subscriptions m_subscriptions;
};

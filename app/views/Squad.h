#pragma once
// The squad tab: the club's players over the background artwork, one row each with picture,
// name, position and number. A tap on a row opens the player's profile in the story view
// (handled by the row's renderer).

#include "views/ContentTab.h"

#include <any>
#include <memory>

class Squadbyclub;
class background;

class Squad : public ContentTab {
    Q_OBJECT
public:
    explicit Squad(AppContext &context, QWidget *parent = nullptr);
    ~Squad() override;

    // Receiver of the squad service's result event; the view listens to no fault.
    void squadByClub_result(const platform::rpc::ResultEvent &event) { squadByClub_resultHandler(event); }

    [[nodiscard]] platform::ui::List *lsSquad() const { return m_lsSquad; }
    [[nodiscard]] platform::ui::BusyIndicator *biLoading() const { return m_biLoading; }
    [[nodiscard]] background *theBack() const { return m_theBack; }
    [[nodiscard]] const platform::rpc::CallResponder &getDataResult() const { return *m_getDataResult; }

protected:
    void view1_creationCompleteHandler();
    void getData();
    void squadByClub_resultHandler(const platform::rpc::ResultEvent &event);

    // A row's tap on a player: the profile opens in the story view on this tab.
    void openStory(std::any profile);

    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutContent();

    background *m_theBack;
    platform::ui::List *m_lsSquad;
    platform::ui::BusyIndicator *m_biLoading;
    std::unique_ptr<Squadbyclub> m_squadByClub;
    std::unique_ptr<platform::rpc::CallResponder> m_getDataResult;
    platform::Subscriptions m_subscriptions;
};

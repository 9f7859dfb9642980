/*
 * Fetches the club's podcast episodes, lists them and pushes a player screen for the one tapped.
 * The request goes out once creation is complete, and its token is kept in a call responder. The
 * service's result event only signals that the reply is in: the rows are read from that responder,
 * so getData has to run before the result handler has anything to show. The busy indicator covers
 * the time between the two.
 */
#include "views/CorvanePodcasts.h"

#include "ScreenClass.h"
#include "configs/ClubConfig.h"
#include "renderers/PodcastRenderer.h"
#include "services/podcastbyclub/Podcastbyclub.h"
#include "valueObjects/Item.h"
#include "views/PlayPodcast.h"

#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"

using namespace platform;

CorvanePodcasts::CorvanePodcasts(AppContext &context, QWidget *parent)
    : ContentTab(context, Title, parent),
      m_podcastService(std::make_unique<Podcastbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    m_lsPodcasts = makeList(
        QStringLiteral("lsPodcasts"), [] { return new PodcastRenderer(); }, PodcastRenderer::RowHeight);
    m_biLoading = makeBusyIndicator(false);

    // No fault handler: a failed request leaves the busy indicator and the empty list.
    m_subscriptions +=
        onResult(*m_podcastService, [this](const rpc::ResultEvent &e) { podcastService_result(e); });
    m_subscriptions += onSelection(*m_lsPodcasts, [this](int newIndex) { lsPodcasts_change(newIndex); });
    m_subscriptions += onCreationComplete([this] { getData(); });

    layoutContent();
}

// The service goes with the screen, and with it its request: a late reply reaches nothing.
CorvanePodcasts::~CorvanePodcasts() = default;

void CorvanePodcasts::getData()
{
    m_getDataResult->token(m_podcastService->getData(QString::number(ClubConfig::ClubServerId)));
    showBusy(*m_biLoading);
}

void CorvanePodcasts::kilnside_resultHandler(const rpc::ResultEvent &)
{
    m_biLoading->hide();
    m_lsPodcasts->setDataProvider(deliveredRows(*m_getDataResult));
}

// Only an index inside the current rows gets through: with three episodes 0 to 2 pass, while -1
// and 3 return before the selection is touched.
void CorvanePodcasts::list1_changeHandler(int newIndex)
{
    const CollectionPtr &episodes = m_lsPodcasts->dataProvider();
    if (newIndex < 0 || !episodes || newIndex >= episodes->length() || !navigator())
        return;
    // The row is fetched before the selection is cleared. One that is not an Item casts to null:
    // its selection is still cleared, but no screen is pushed.
    const auto episode = std::dynamic_pointer_cast<Item>(episodes->getItemAt(newIndex).record());
    // Cleared at once, so that a tap on the same row opens it again.
    m_lsPodcasts->setSelectedIndex(-1);
    if (episode)
        navigator()->pushView(screenClass<PlayPodcast>(m_context), episode);
}

void CorvanePodcasts::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    layoutContent();
}

void CorvanePodcasts::layoutContent()
{
    // The list starts 8 pixels down and gives up the same 8 in height; a view only 5 high gets a
    // height of 0, not -3.
    m_lsPodcasts->setGeometry(0, 8, width(), std::max(0, height() - 8));
    placeBusyIndicator(*m_biLoading);
}

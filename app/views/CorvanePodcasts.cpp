/*
 * Loads the club's podcast episodes once the screen is created and opens the player for the one
 * tapped. getData hands the request's token to m_getDataResult, and the result handler reads the
 * episodes back from there into the list. The list's own collection is then the only store of
 * episodes, and a tap is looked up in it by index.
 */
#include "views/CorvanePodcasts.h"

#include "ScreenClass.h"
#include "configs/ClubConfig.h"
#include "renderers/PodcastRenderer.h"
#include "services/podcastbyclub/Podcastbyclub.h"
#include "valueObjects/Item.h"
#include "views/PlayPodcast.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

using namespace platform;

CorvanePodcasts::CorvanePodcasts(AppContext &context, QWidget *parent)
    : ui::View(parent), m_context(context),
      m_podcastService(std::make_unique<Podcastbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    setTitle(Title);

    m_lsPodcasts = new ui::List(this);
    m_lsPodcasts->setObjectName(QStringLiteral("lsPodcasts"));
    m_lsPodcasts->setItemRenderer<PodcastRenderer>();
    m_lsPodcasts->setRowHeight(PodcastRenderer::RowHeight);

    m_biLoading = new ui::BusyIndicator(this);
    m_biLoading->setObjectName(QStringLiteral("biLoading"));
    m_biLoading->setFixedSize(40, 40);
    // Hidden until getData shows it with the request.
    m_biLoading->hide();

    // No fault handler: a failed request leaves the busy indicator and the empty list.
    m_subscriptions += listen<rpc::ResultEvent>(
        *m_podcastService, [this](const rpc::ResultEvent &e) { podcastService_result(e); });
    m_subscriptions += listen<ui::IndexChangeEvent>(
        *m_lsPodcasts, [this](const ui::IndexChangeEvent &e) { lsPodcasts_change(e.newIndex()); });
    m_subscriptions +=
        listen<ui::CreationCompleteEvent>(*this, [this](const ui::CreationCompleteEvent &) { getData(); });

    layoutContent();
}

// The service goes with the screen, and with it its request: a late reply reaches nothing.
CorvanePodcasts::~CorvanePodcasts() = default;

// Called from the creation-complete event only, so each instance of the screen sends one request.
void CorvanePodcasts::getData()
{
    m_getDataResult->token(m_podcastService->getData(QString::number(ClubConfig::ClubServerId)));
    m_biLoading->show();
    m_biLoading->raise();
}

void CorvanePodcasts::kilnside_resultHandler(const rpc::ResultEvent &)
{
    m_biLoading->hide();
    CollectionPtr episodes = m_getDataResult->lastResult().collection();
    // An answer without a collection shows as an empty list.
    m_lsPodcasts->setDataProvider(episodes ? episodes : std::make_shared<collections::ArrayCollection>());
}

void CorvanePodcasts::list1_changeHandler(int newIndex)
{
    const CollectionPtr &episodes = m_lsPodcasts->dataProvider();
    // Also drops the -1 of a cleared selection, so clearing it below cannot open anything.
    if (newIndex < 0 || !episodes || newIndex >= episodes->length() || !navigator())
        return;
    // Fetched before the selection is cleared; an entry that is not an Item gives null and opens
    // no player.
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
    m_lsPodcasts->setGeometry(0, 8, width(), std::max(0, height() - 8));
    // A third of the spare height lies above the indicator: at a height of 640 its top is (640 -
    // 40) / 3 = 200.
    m_biLoading->move((width() - m_biLoading->width()) / 2, (height() - m_biLoading->height()) / 3);
    // It overlaps the list, so it must be brought to the front to be seen.
    m_biLoading->raise();
}

/*
 * Fetches the club's list of videos once the view has been created and shows it in a list under a
 * busy indicator. The constructor wires everything by subscription: creation complete starts the
 * request, the service's result or fault event ends it, and the list's change event opens the
 * tapped video. The responder holding the request's token is the link between sending and
 * receiving, since the result handler takes the list from it and not from the event.
 */
#include "views/VideoPlayer.h"

#include "AppContext.h"
#include "configs/ClubConfig.h"
#include "renderers/videoPlayerRenderer.h"
#include "services/videosbyclub/Videosbyclub.h"
#include "valueObjects/Video.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/web/SystemBrowser.h"

using namespace platform;

VideoPlayer::VideoPlayer(AppContext &context, QWidget *parent)
    : ui::View(parent), m_context(context),
      m_videosService(std::make_unique<Videosbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    setTitle(QStringLiteral("Videos"));

    m_lsPlayer = new ui::List(this);
    m_lsPlayer->setObjectName(QStringLiteral("lsPlayer"));
    // The factory keeps a reference to the context, so the context must outlive the list and the
    // rows it creates.
    m_lsPlayer->setItemRendererFactory(
        [&context] { return static_cast<ui::ItemRenderer *>(new videoPlayerRenderer(context.images)); });

    m_biLoading = new ui::BusyIndicator(this);
    m_biLoading->setObjectName(QStringLiteral("biLoading"));
    m_biLoading->setFixedSize(40, 40);

    m_subscriptions += listen<rpc::ResultEvent>(
        *m_videosService, [this](const rpc::ResultEvent &e) { videosService_result(e); });
    m_subscriptions += listen<rpc::FaultEvent>(*m_videosService,
                                               [this](const rpc::FaultEvent &e) { videosService_fault(e); });
    m_subscriptions += listen<ui::IndexChangeEvent>(
        *m_lsPlayer, [this](const ui::IndexChangeEvent &e) { lsPlayer_changeHandler(e.newIndex()); });
    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { view1_creationCompleteHandler(); });

    layoutContent();
}

// Defined here because destroying the unique_ptr members needs the complete service and responder
// types, which the header only forward-declares.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::view1_creationCompleteHandler()
{
    getData();
}

void VideoPlayer::getData()
{
    m_getDataResult->token(m_videosService->getData(QString::number(ClubConfig::ClubServerId)));
}

void VideoPlayer::videos_resultHandler(const rpc::ResultEvent &)
{
    m_biLoading->hide();
    // Read from the responder, which must already hold the reply when this handler runs. A result
    // that is no collection becomes an empty list, so the data provider is never null afterwards.
    CollectionPtr videos = m_getDataResult->lastResult().collection();
    m_lsPlayer->setDataProvider(videos ? videos : std::make_shared<collections::ArrayCollection>());
}

void VideoPlayer::videos_faultHandler(const rpc::FaultEvent &)
{
    // Not reported and not retried: the busy indicator and the empty list stay.
}

void VideoPlayer::lsPlayer_changeHandler(int newIndex)
{
    // With five rows, indexes 0 to 4 pass and 5 is refused. The first test also ends a change
    // event that arrives with nothing selected, such as one caused by the clearing below.
    if (m_lsPlayer->selectedIndex() <= -1 || !m_lsPlayer->dataProvider() || newIndex < 0 ||
        newIndex >= m_lsPlayer->length())
        return;
    const auto video =
        std::dynamic_pointer_cast<Video>(m_lsPlayer->dataProvider()->getItemAt(newIndex).record());
    // Rows draw no highlight; an entry left selected would not open on the next tap.
    m_lsPlayer->setSelectedIndex(-1);
    // A row that is no Video, a video without a link or a context without a browser opens nothing,
    // though the selection has been cleared by then.
    if (video && video->link() && m_context.browser)
        m_context.browser->openURL(*video->link());
}

void VideoPlayer::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    layoutContent();
}

void VideoPlayer::layoutContent()
{
    m_lsPlayer->setGeometry(rect());
    // Centred across but only a third of the way down: in a 400 by 700 view the 40-pixel square
    // lands at x 180, y 220.
    m_biLoading->move((width() - m_biLoading->width()) / 2, (height() - m_biLoading->height()) / 3);
    m_biLoading->raise();
}

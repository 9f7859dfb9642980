/*
 * Lists the club's videos and hands the link of a tapped one to the system browser. Creation
 * completion starts the request; its token goes into a responder, from which the result handler
 * takes the rows. Selection serves purely as the tap signal: it is cleared after each accepted
 * tap, so the list keeps no chosen row.
 */
#include "views/VideoPlayer.h"

#include "AppContext.h"
#include "configs/ClubConfig.h"
#include "renderers/videoPlayerRenderer.h"
#include "services/videosbyclub/Videosbyclub.h"
#include "valueObjects/Video.h"

#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/web/SystemBrowser.h"

using namespace platform;

VideoPlayer::VideoPlayer(AppContext &context, QWidget *parent)
    : ContentTab(context, QStringLiteral("Videos"), parent),
      m_videosService(std::make_unique<Videosbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    m_lsPlayer =
        makeList(QStringLiteral("lsPlayer"), [&context] { return new videoPlayerRenderer(context.images); });
    m_biLoading = makeBusyIndicator(true);

    m_subscriptions +=
        onResult(*m_videosService, [this](const rpc::ResultEvent &e) { videosService_result(e); });
    m_subscriptions +=
        onFault(*m_videosService, [this](const rpc::FaultEvent &e) { videosService_fault(e); });
    m_subscriptions += onSelection(*m_lsPlayer, [this](int newIndex) { lsPlayer_changeHandler(newIndex); });
    m_subscriptions += onCreationComplete([this] { view1_creationCompleteHandler(); });

    layoutContent();
}

// Members are destroyed in reverse order of declaration, so the subscriptions go before the
// service and responder that their handlers use.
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
    m_lsPlayer->setDataProvider(deliveredRows(*m_getDataResult));
}

void VideoPlayer::videos_faultHandler(const rpc::FaultEvent &)
{
    // Not reported and not retried: the busy indicator and the empty list stay.
}

void VideoPlayer::lsPlayer_changeHandler(int newIndex)
{
    // With 5 rows, indexes 0 to 4 pass. A cleared selection is turned away here, so the reset to
    // -1 below opens nothing even if it reports a change.
    if (m_lsPlayer->selectedIndex() <= -1 || !m_lsPlayer->dataProvider() || newIndex < 0 ||
        newIndex >= m_lsPlayer->length())
        return;
    const auto video =
        std::dynamic_pointer_cast<Video>(m_lsPlayer->dataProvider()->getItemAt(newIndex).record());
    // Rows draw no highlight; an entry left selected would not open on the next tap.
    m_lsPlayer->setSelectedIndex(-1);
    // The cast gives null when the row's record is not a Video; such a row, or one without a link,
    // opens nothing.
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
    placeBusyIndicator(*m_biLoading);
}

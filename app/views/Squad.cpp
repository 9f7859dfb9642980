/*
 * Fills a list with the club's squad once the screen has been created, and opens a tapped row in
 * the story view. The request's token is kept in a responder, and the result handler reads the
 * rows from there rather than from the event, so the token must be stored before a reply is
 * handled. The background fills the view and is laid out again with the list on each resize.
 */
#include "views/Squad.h"

#include "AppContext.h"
#include "ScreenClass.h"
#include "background.h"
#include "configs/ClubConfig.h"
#include "renderers/playerRenderer.h"
#include "services/squadbyclub/Squadbyclub.h"
#include "views/NewsStory.h"

#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/ViewNavigator.h"

using namespace platform;

Squad::Squad(AppContext &context, QWidget *parent)
    : ContentTab(context, QStringLiteral("Squad"), parent),
      m_squadByClub(std::make_unique<Squadbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    // Qt stacks later siblings above earlier ones, so the background is made before the list to
    // stay behind it.
    m_theBack = new background(this);
    m_theBack->setObjectName(QStringLiteral("theBack"));

    m_lsSquad = makeList(
        QStringLiteral("lsSquad"),
        [this, &context] {
            return new playerRenderer(context, [this](std::any story) { openStory(std::move(story)); });
        },
        playerRenderer::RowHeight);
    m_biLoading = makeBusyIndicator(true);

    m_subscriptions += onResult(*m_squadByClub, [this](const rpc::ResultEvent &e) { squadByClub_result(e); });
    m_subscriptions += onCreationComplete([this] { view1_creationCompleteHandler(); });

    layoutContent();
}

// Defined here, where the service and responder types held by unique_ptr are complete.
Squad::~Squad() = default;

void Squad::view1_creationCompleteHandler()
{
    getData();
}

void Squad::getData()
{
    m_getDataResult->token(m_squadByClub->getData(QString::number(ClubConfig::ClubServerId)));
}

void Squad::squadByClub_resultHandler(const rpc::ResultEvent &)
{
    m_biLoading->hide();
    m_lsSquad->setDataProvider(deliveredRows(*m_getDataResult));
}

void Squad::openStory(std::any profile)
{
    if (navigator())
        navigator()->pushView(screenClass<NewsStory>(m_context), std::move(profile));
}

void Squad::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    layoutContent();
}

void Squad::layoutContent()
{
    m_theBack->setGeometry(rect());
    m_lsSquad->setGeometry(rect());
    placeBusyIndicator(*m_biLoading);
}

#include "views/Squad.h"

#include "AppContext.h"
#include "ScreenClass.h"
#include "background.h"
#include "configs/ClubConfig.h"
#include "renderers/playerRenderer.h"
#include "services/squadbyclub/Squadbyclub.h"
#include "views/NewsStory.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

using namespace platform;

Squad::Squad(AppContext &context, QWidget *parent)
    : ui::View(parent), m_context(context), m_squadByClub(std::make_unique<Squadbyclub>(context.services())),
      m_getDataResult(std::make_unique<rpc::CallResponder>())
{
    setTitle(QStringLiteral("Squad"));

    m_theBack = new background(this);
    m_theBack->setObjectName(QStringLiteral("theBack"));

    m_lsSquad = new ui::List(this);
    m_lsSquad->setObjectName(QStringLiteral("lsSquad"));
    m_lsSquad->setItemRendererFactory([this, &context] {
        return new playerRenderer(context, [this](std::any story) { openStory(std::move(story)); });
    });
    m_lsSquad->setRowHeight(playerRenderer::RowHeight);

    m_biLoading = new ui::BusyIndicator(this);
    m_biLoading->setObjectName(QStringLiteral("biLoading"));
    m_biLoading->setFixedSize(40, 40);

    m_subscriptions += listen<rpc::ResultEvent>(*m_squadByClub,
                                                [this](const rpc::ResultEvent &e) { squadByClub_result(e); });
    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { view1_creationCompleteHandler(); });

    layoutContent();
}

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
    CollectionPtr players = m_getDataResult->lastResult().collection();
    m_lsSquad->setDataProvider(players ? players : std::make_shared<collections::ArrayCollection>());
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
    m_biLoading->move((width() - m_biLoading->width()) / 2, (height() - m_biLoading->height()) / 3);
    m_biLoading->raise();
}

/*
 * Shows the club's news with a filter by source and a pull to refresh. Creation sends the first
 * request; its reply becomes m_newsSource, whose stories are tagged with their source name before
 * the list and the filter are filled. Configuration and reply may come in either order, so the
 * stories are tagged on the arrival of both. Scrolling past the top opens a strip, and releasing
 * the list while it is open asks again. _refreshing and m_stripHeight carry that state between the
 * scroll, release, result and fault handlers.
 */
#include "views/CorvaneHomeView.h"

#include "skins/Palette.h"
#include "views/RefreshStrip.h"

#include "AppContext.h"
#include "ScreenClass.h"
#include "configs/ClubConfig.h"
#include "renderers/newsRenderer.h"
#include "services/newsbyclub/NewsByClub.h"
#include "valueObjects/Item.h"
#include "views/NewsStory.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"
#include "platform/ui/CallLater.h"
#include "platform/ui/DropDownList.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

using namespace platform;

CorvaneHomeView::CorvaneHomeView(AppContext &context, QWidget *parent)
    : ContentTab(context, QStringLiteral("Latest News"), parent),
      m_newsByClub(std::make_unique<NewsByClub>(context.services())),
      m_getDataResult2(std::make_unique<rpc::CallResponder>())
{
    // Kept whole (list, loaded stories, filter) when a story is pushed or another tab is shown.
    setDestructionPolicy(DestructionPolicy::Never);

    m_dlFilter = new ui::DropDownList(this);
    m_dlFilter->setObjectName(QStringLiteral("dlFilter"));
    // Empty until fillFilter puts the source names in.
    m_dlFilter->setDataProvider(std::make_shared<collections::ArrayCollection>());
    m_dlFilter->setStyleSheet(
        m_dlFilter->styleSheet() +
        palette::sheet(u"QComboBox { background: @card; color: @text; border: 1px solid @text/60;"
                       u" border-radius: 8px; padding: 0 12px; font-weight: bold; }"
                       u"QComboBox QAbstractItemView { background: @night; color: @text; "
                       u"selection-background-color: @teal; }"));

    const RefreshStrip strip = RefreshStrip::make(this);
    m_gpRefresh = strip.group;
    m_biRefresh = strip.busy;
    m_liRefresh = strip.label;

    m_lsNews = makeList(
        QStringLiteral("lsNews"), [] { return new newsRenderer(); }, newsRenderer::RowHeight);
    m_biLoading = makeBusyIndicator(true);

    // Subscribed before view1_creationCompleteHandler sends the first request, so its reply or
    // fault finds the handlers in place.
    m_subscriptions += onResult(*m_newsByClub, [this](const rpc::ResultEvent &e) { newsByClub_result(e); });
    m_subscriptions += onFault(*m_newsByClub, [this](const rpc::FaultEvent &e) { newsByClub_fault(e); });
    m_subscriptions += listen<ui::IndexChangeEvent>(
        *m_dlFilter, [this](const ui::IndexChangeEvent &) { dlFilter_changeHandler(); });
    m_subscriptions += onSelection(*m_lsNews, [this](int newIndex) { lsNews_changeHandler(newIndex); });
    m_subscriptions += onRelease(*m_lsNews, [this] { lsNews_mouseUpHandler(); });
    m_subscriptions += listenProperty(context.clubConfig, ClubConfig::TheConfigProperty,
                                      [this](const PropertyChangeEvent &) { clubConfig_changeHandler(); });
    m_subscriptions += onCreationComplete([this] { view1_creationCompleteHandler(); });

    // Last, because it measures and places the widgets made above.
    layoutContent();
}

CorvaneHomeView::~CorvaneHomeView() = default;

void CorvaneHomeView::view1_creationCompleteHandler()
{
    getData();
    m_subscriptions += listen<PropertyChangeEvent>(m_lsNews->scroller(),
                                                   [this](const PropertyChangeEvent &e) { handleScroll(e); });
}

void CorvaneHomeView::getData()
{
    // The holder keeps the newest token, against which isLatest checks replies and faults. With
    // two requests under way, only the second one's answer counts.
    m_getDataResult2->token(m_newsByClub->getData(QString::number(ClubConfig::ClubServerId)));
}

void CorvaneHomeView::newsRSS_resultHandler(const rpc::ResultEvent &event)
{
    // Only the answer to the latest request is shown; an older one changes nothing.
    if (!m_getDataResult2->isLatest(event.token()))
        return;
    // Set here and never null afterwards; until the first reply the filter and configuration
    // handlers return early on the null.
    m_newsSource = deliveredRows(*m_getDataResult2);
    if (m_stripHeight > 0) {
        // Cleared before closeStrip: while it is set, handleScroll ignores scrolling and
        // updateReleaseBox shows the busy indicator.
        _refreshing = false;
        closeStrip();
    }
    // Before the list gets the rows, so that they already carry their source names when shown.
    tagStories();
    m_biLoading->hide();
    m_lsNews->setDataProvider(m_newsSource);
    fillFilter();
}

void CorvaneHomeView::tagStories()
{
    for (const Value &entry : m_newsSource->source()) {
        // Replaces the story's description with its source name, the text filterNews compares.
        // Entries that are not an Item are passed over.
        if (const auto story = std::dynamic_pointer_cast<Item>(entry.record()))
            story->description(processStorySource(*story));
    }
}

void CorvaneHomeView::fillFilter()
{
    QList<Value> names;
    for (const QString &name : m_context.clubConfig.sourceNames.value_or(QStringList()))
        names << Value(name);
    m_dlFilter->setDataProvider(std::make_shared<collections::ArrayCollection>(names));
    // Entry 0 means no filter in dlFilter_changeHandler, whatever its text.
    m_dlFilter->setSelectedIndex(0);
}

void CorvaneHomeView::clubConfig_changeHandler()
{
    // A reply shown before the configuration: tag its stories and fill the filter now, as if the
    // reply had come second.
    if (!m_newsSource)
        return;
    tagStories();
    // fillFilter goes back to entry 0, so a filter picked from the former names must go too.
    m_newsSource->setFilterFunction(nullptr);
    m_newsSource->refresh();
    fillFilter();
}

void CorvaneHomeView::newsRss_faultHandler(const rpc::FaultEvent &event)
{
    if (!m_getDataResult2->isLatest(event.token()))
        return;
    // Not reported and not retried; a refresh that fails must not leave the strip open and
    // every later pull ignored. The list keeps what it showed.
    if (_refreshing || m_stripHeight > 0) {
        _refreshing = false;
        closeStrip();
    }
}

std::optional<QString> CorvaneHomeView::processStorySource(const Item &story) const
{
    return m_context.clubConfig.sourceNameOf(story.link());
}

void CorvaneHomeView::handleScroll(const PropertyChangeEvent &event)
{
    if (_refreshing)
        return;
    // A value that is not a number counts as 0 and closes the strip. A position of -37.6 opens it
    // 37 high, up to MaxStripHeight.
    const double position = event.newValue().number().value_or(0);
    if (position < 0)
        setStrip(int(std::min<double>(MaxStripHeight, std::floor(-position))), true);
    else
        setStrip(0, false);
}

void CorvaneHomeView::lsNews_mouseUpHandler()
{
    // The height alone decides, so each release during a refresh sends one more request.
    if (m_stripHeight <= 0)
        return;
    // Set before updateReleaseBox, which reads it, and it keeps the strip at its height until an
    // answer closes it.
    _refreshing = true;
    updateReleaseBox(RefreshingText);
    getData();
}

void CorvaneHomeView::updateReleaseBox(const QString &text)
{
    m_liRefresh->setText(text);
    const bool busy = _refreshing;
    m_biRefresh->setIncludeInLayout(busy);
    m_biRefresh->setVisible(busy);
}

void CorvaneHomeView::dlFilter_changeHandler()
{
    if (!m_newsSource)
        return;
    const int picked = m_dlFilter->selectedIndex();
    const QStringList names = m_context.clubConfig.sourceNames.value_or(QStringList());
    // Covers no selection (-1), entry 0 and an index beyond the current names: all stories are
    // shown. With three names, only 1 and 2 filter.
    if (picked <= 0 || picked >= names.size()) {
        m_newsSource->setFilterFunction(nullptr);
    } else {
        const QString &name = names[picked];
        // The name is captured by copy, since the filter function outlives the local list of
        // names.
        m_newsSource->setFilterFunction([name](const Value &story) { return filterNews(story, name); });
    }
    // Needed after either branch: clubConfig_changeHandler pairs the two calls in the same way.
    m_newsSource->refresh();
}

bool CorvaneHomeView::filterNews(const Value &story, const QString &sourceName)
{
    const auto item = std::dynamic_pointer_cast<Item>(story.record());
    // A story whose link gave no source name matches no entry and shows only without a filter.
    return item && item->description() == sourceName;
}

void CorvaneHomeView::lsNews_changeHandler(int newIndex)
{
    // Also ends the change to -1 that clearing the selection below may cause.
    if (newIndex == -1 || !navigator())
        return;
    const auto story = std::dynamic_pointer_cast<Item>(m_lsNews->selectedItem().record());
    if (story)
        navigator()->pushView(screenClass<NewsStory>(m_context), story);
    // A selection left behind would make the next tap on the same story a no-change.
    m_lsNews->setSelectedIndex(-1);
}

void CorvaneHomeView::setStrip(int height, bool inLayout)
{
    // Scrolling calls this repeatedly; an unchanged strip needs no new layout.
    if (height == m_stripHeight && inLayout == m_stripInLayout)
        return;
    m_stripHeight = height;
    m_stripInLayout = inLayout;
    layoutContent();
}

void CorvaneHomeView::closeStrip()
{
    // Callers clear _refreshing first, because the delayed updateReleaseBox reads it when it runs.
    setStrip(0, false);
    // The busy indicator goes one frame after the strip closes.
    ui::callLater(this, [this] { updateReleaseBox(ReleaseText); });
}

void CorvaneHomeView::resizeEvent(QResizeEvent *e)
{
    ui::View::resizeEvent(e);
    layoutContent();
}

void CorvaneHomeView::layoutContent()
{
    // A width of 400 leaves 10 on each side and 380 for the filter.
    const int side = qRound(width() * 0.025);
    const int filterHeight = std::max(m_dlFilter->sizeHint().height(), m_dlFilter->minimumHeight());
    m_dlFilter->setGeometry(side, FilterTop, std::max(0, width() - 2 * side), filterHeight);
    m_gpRefresh->setGeometry(0, FilterTop + filterHeight, width(), m_stripHeight);
    m_gpRefresh->setVisible(m_stripInLayout && m_stripHeight > 0);
    // The open strip pushes the list down: a strip of 30 under a filter of 40 starts it at 70 plus
    // FilterTop. The height stops at 0 in a view too low for it.
    const int top = m_stripHeight + filterHeight + FilterTop;
    m_lsNews->setGeometry(0, top, width(), std::max(0, height() - top));
    placeBusyIndicator(*m_biLoading, top);
}

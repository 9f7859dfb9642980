/*
 * Builds the list and busy indicator for the content tabs and gives their handlers the rows of a
 * reply. Both widgets are children of the tab, so Qt deletes them with it.
 */
#include "views/ContentTab.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/CallResponder.h"
#include "platform/ui/BusyIndicator.h"

using namespace platform;

ContentTab::ContentTab(AppContext &context, const QString &title, QWidget *parent)
    : ui::View(parent), m_context(context)
{
    setTitle(title);
}

ui::List *ContentTab::makeList(const QString &name, ui::List::RendererFactory rows, int rowHeight)
{
    auto *list = new ui::List(this);
    list->setObjectName(name);
    list->setItemRendererFactory(std::move(rows));
    if (rowHeight > 0)
        list->setRowHeight(rowHeight);
    return list;
}

ui::BusyIndicator *ContentTab::makeBusyIndicator(bool shownAtOnce)
{
    auto *busy = new ui::BusyIndicator(this);
    busy->setObjectName(QStringLiteral("biLoading"));
    busy->setFixedSize(40, 40);
    if (!shownAtOnce)
        busy->hide();
    return busy;
}

CollectionPtr ContentTab::deliveredRows(const rpc::CallResponder &holder)
{
    CollectionPtr rows = holder.lastResult().collection();
    // Never null, so callers can use the result unchecked; each reply without a collection gets
    // its own new empty one.
    return rows ? rows : std::make_shared<collections::ArrayCollection>();
}

void ContentTab::showBusy(ui::BusyIndicator &busy)
{
    busy.show();
    busy.raise();
}

void ContentTab::placeBusyIndicator(ui::BusyIndicator &busy, int top) const
{
    // With a height of 600, a top of 90 and an indicator 40 high, y is 90 + 470 / 3 = 246.
    busy.move((width() - busy.width()) / 2, top + (height() - top - busy.height()) / 3);
    busy.raise();
}

#pragma once
// What the content tabs (news, squad, videos, podcasts, Twitter) share: a list of the rows that
// one service's getData delivers, a busy indicator over it until the reply comes, and the
// listening that ties the service, the list and the screen to the tab's handlers. Each tab keeps
// its members and handlers under their own names; the wiring between them is written here once.

#include "platform/events/EventDispatcher.h"
#include "platform/events/Value.h"
#include "platform/rpc/AsyncToken.h"
#include "platform/ui/List.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/View.h"

#include <utility>

namespace platform::rpc {
class CallResponder;
}
namespace platform::ui {
class BusyIndicator;
}
struct AppContext;

class ContentTab : public platform::ui::View {
    Q_OBJECT
protected:
    ContentTab(AppContext &context, const QString &title, QWidget *parent);

    // The tab's list, named `name`, one row made by `rows` per entry; rows of `rowHeight` where
    // it is given, else as high as their renderer asks.
    platform::ui::List *makeList(const QString &name, platform::ui::List::RendererFactory rows,
                                 int rowHeight = 0);
    // 40 by 40; hidden until the tab shows it where `shownAtOnce` is false.
    platform::ui::BusyIndicator *makeBusyIndicator(bool shownAtOnce);

    // The service's results, its faults, the screen's completion and the list's selection, to the
    // tab's handlers. The tab holds the subscriptions as its last member, so that they end before
    // the service and the handlers' state go.
    template <typename Handler>
    [[nodiscard]] static platform::Subscription onResult(platform::EventDispatcher &service, Handler handler)
    {
        return platform::listen<platform::rpc::ResultEvent>(service, std::move(handler));
    }
    template <typename Handler>
    [[nodiscard]] static platform::Subscription onFault(platform::EventDispatcher &service, Handler handler)
    {
        return platform::listen<platform::rpc::FaultEvent>(service, std::move(handler));
    }
    template <typename Handler> [[nodiscard]] platform::Subscription onCreationComplete(Handler handler)
    {
        return platform::listen<platform::ui::CreationCompleteEvent>(
            *this,
            [handler = std::move(handler)](const platform::ui::CreationCompleteEvent &) { handler(); });
    }
    // A release on the list, where a pull to refresh ends.
    template <typename Handler>
    [[nodiscard]] static platform::Subscription onRelease(platform::ui::List &list, Handler handler)
    {
        return platform::listen<platform::ui::MouseUpEvent>(
            list, [handler = std::move(handler)](const platform::ui::MouseUpEvent &) { handler(); });
    }
    template <typename Handler>
    [[nodiscard]] static platform::Subscription onSelection(platform::ui::List &list, Handler handler)
    {
        return platform::listen<platform::ui::IndexChangeEvent>(
            list, [handler = std::move(handler)](const platform::ui::IndexChangeEvent &e) {
                handler(e.newIndex());
            });
    }

    // The rows of the holder's last result: an empty collection where the reply held none.
    [[nodiscard]] static platform::CollectionPtr deliveredRows(const platform::rpc::CallResponder &holder);
    // Shown above the list.
    static void showBusy(platform::ui::BusyIndicator &busy);
    // Centred across the tab, a third of the way down the part below `top`, above the list.
    void placeBusyIndicator(platform::ui::BusyIndicator &busy, int top = 0) const;

    AppContext &m_context;
};

// Push handling of the application class: push start, messages and the launch story, and the
// registration posts to the content server.
#include "Corvane.h"

#include "ScreenClass.h"

#include "configs/ClubConfig.h"
#include "views/NewsStory.h"

#include "platform/extensions/LaunchEvents.h"
#include "platform/extensions/Push.h"
#include "platform/extensions/PushProtocol.h"
#include "platform/rpc/HttpClient.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/WebAddress.h"

using namespace platform;

namespace {

const QString RegisterPath = QStringLiteral("/fanlane/gcm/regdevice.php");
const QString UnregisterPath = QStringLiteral("/fanlane/gcm/unregdevice.php");

QUrl onBase(const QUrl &base, const QString &path)
{
    QUrl url = base;
    url.setPath(base.path() + path);
    return url;
}

std::optional<QString> valueOf(const extensions::PushValues &values, const QString &name)
{
    const auto it = values.constFind(name);
    return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace

void Corvane::doGCMInit()
{
    if (!m_context.push || _ex)
        return;
    _ex = m_context.push->makeClient(m_context.settings.pushSenderId);
    if (m_context.network)
        m_pushPosts = std::make_unique<rpc::HttpClient>(*m_context.network);

    m_pushSubscriptions += listen<extensions::PushMessageEvent>(
        *_ex, [this](const extensions::PushMessageEvent &e) { onMessage(e); });
    m_pushSubscriptions += listen<extensions::PushRegisteredEvent>(
        *_ex, [this](const extensions::PushRegisteredEvent &) { onRegistered(); });
    m_pushSubscriptions += listen<extensions::PushUnregisteredEvent>(
        *_ex, [this](const extensions::PushUnregisteredEvent &) { onUnregistered(); });
    m_pushSubscriptions += listen<extensions::PushErrorEvent>(
        *_ex, [this](const extensions::PushErrorEvent &e) { onPushError(e); });

    _ex->setNotificationIcon(QStringLiteral("icons/Corvane/icon1024.png"));
    _ex->setVibrate(true);
    _ex->setShowNotificationsWhileRunning(true);
    _ex->checkManifest();
    _ex->refreshResources();

    const QString current = _ex->registrationId();
    if (current.isEmpty())
        _ex->registerDevice();
    else
        m_registeredId = current; // known, not posted again at this start

    if (m_context.launch) {
        m_invokeSubscription = listen<extensions::InvokeEvent>(
            *m_context.launch, [this](const extensions::InvokeEvent &e) { onInvoke(e); });
    }
}

void Corvane::onInvoke(const extensions::InvokeEvent &event)
{
    // One launch only, whatever it holds.
    m_invokeSubscription.reset();
    if (event.arguments().isEmpty())
        return;
    const std::optional<extensions::PushValues> values =
        extensions::decodeLaunchArgument(event.arguments().first());
    if (!values)
        return;
    processMessage(valueOf(*values, QStringLiteral("info")), valueOf(*values, QStringLiteral("title")));
}

void Corvane::onMessage(const extensions::PushMessageEvent &event)
{
    processMessage(valueOf(event.values(), QStringLiteral("info")),
                   valueOf(event.values(), QStringLiteral("title")));
}

void Corvane::processMessage(const std::optional<QString> &link, const std::optional<QString> &title)
{
    // A message names a page to open in the app: anything but http(s) opens nothing and
    // leaves a waiting story as it was.
    if (!link || !web::isSafeWebAddress(web::webAddressFromText(*link)))
        return;
    m_AutoLoaditem = StoryLink{title, link};
    if (!m_hasLoaded)
        return; // opened by creation complete
    theNewsViewNav->pushView(screenClass<NewsStory>(m_context), *m_AutoLoaditem);
    setSelectedIndex(0);
}

void Corvane::onRegistered()
{
    if (!_ex)
        return;
    const QString id = _ex->registrationId();
    if (id.isEmpty())
        return;
    m_registeredId = id;
    registerDeviceToClub(id, ClubConfig::ClubServerId);
}

void Corvane::onUnregistered()
{
    // The client has forgotten its id by now: the one it reported registered is sent.
    const QString id = m_registeredId;
    m_registeredId.clear();
    if (!id.isEmpty())
        unregisterDeviceFromClub(id);
}

void Corvane::onPushError(const extensions::PushErrorEvent &)
{
    // Errors of every kind are left alone: no message, no retry.
}

void Corvane::registerDeviceToClub(const QString &regId, int clubId)
{
    if (regId.isEmpty() || !m_pushPosts)
        return;
    // The reply and a failure are not read.
    m_pushPosts->post(
        onBase(m_context.settings.mainBase, RegisterPath),
        {{QStringLiteral("deviceRegId"), regId}, {QStringLiteral("clubId"), QString::number(clubId)}});
}

void Corvane::unregisterDeviceFromClub(const QString &regId)
{
    if (regId.isEmpty() || !m_pushPosts)
        return;
    m_pushPosts->post(onBase(m_context.settings.mainBase, UnregisterPath),
                      {{QStringLiteral("deviceRegId"), regId}});
}

/*
 * Builds the tabbed window, fills it in once the club configuration arrives, and holds the
 * program's entry point. main() makes the services as locals, lends them to the window through an
 * AppContext and runs the event loop. The constructor only adds tabs and listeners; the initialize
 * event then sends the request, and its reply unlocks input and starts the steps that depend on
 * the record. That reply and the creation-complete event are independent, so a story arriving
 * early waits in m_AutoLoaditem until m_hasLoaded is set.
 */
#include "Corvane.h"

#include "AppLog.h"
#include "ScreenClass.h"

#include "configs/ClubConfig.h"
#include "configs/NewsRendererIconControl.h"
#include "services/liveclubconfig/LiveClubConfig.h"
#include "skins/skinnedTVNAWithAds.h"
#include "valueObjects/ClubConfig1.h"
#include "views/CorvaneForums.h"
#include "views/CorvaneHomeView.h"
#include "views/CorvanePodcasts.h"
#include "views/MatchDay.h"
#include "views/NewsStory.h"
#include "views/Squad.h"
#include "views/TwitterFeed.h"
#include "views/VideoPlayer.h"

#include "platform/extensions/Adverts.h"
#include "platform/extensions/Analytics.h"
#include "platform/extensions/LaunchEvents.h"
#include "platform/extensions/LocalPush.h"
#include "platform/extensions/RatePrompt.h"
#include "platform/media/AudioModule.h"
#include "platform/rpc/CallResponder.h"
#include "platform/rpc/HttpClient.h"
#include "platform/rpc/NetworkAccess.h"
#include "platform/ui/Alert.h"
#include "platform/ui/BuiltInImage.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/ViewNavigator.h"
#include "platform/web/SystemBrowser.h"
#include "platform/web/WebEngineModule.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>

using namespace platform;

namespace {

// The name is the bare file name of a built-in picture: u"news" gives ":/buttons/news.png".
QIcon tabIcon(const char16_t *name)
{
    return ui::builtInIcon(QStringLiteral(":/buttons/") + QString::fromUtf16(name) + QStringLiteral(".png"));
}

} // namespace

// Keeps a reference to the context, not a copy, so the context and the services it points to must
// outlive the window.
Corvane::Corvane(AppContext &context, QWidget *parent, ui::FrameOptions frame)
    : ui::TabbedViewNavigatorApplication(parent, frame), m_context(context)
{
    setWindowTitle(QStringLiteral("Corvane"));

    // Layout density is the frame's 160; no input until the configuration arrives.
    setInputEnabled(false);

    // Must stay the first navigator added: processMessage() pushes stories on it and then selects
    // index 0 to show them.
    theNewsViewNav = new ui::ViewNavigator(screenClass<CorvaneHomeView>(context), tabIcon(u"news"),
                                           QStringLiteral("News"));
    addNavigator(theNewsViewNav);
    addNavigator(
        new ui::ViewNavigator(screenClass<Squad>(context), tabIcon(u"squad"), QStringLiteral("Squad")));
    addNavigator(new ui::ViewNavigator(screenClass<VideoPlayer>(context), tabIcon(u"video"),
                                       QStringLiteral("Videos")));
    addNavigator(new ui::ViewNavigator(screenClass<TwitterFeed>(context), tabIcon(u"twitter"),
                                       QStringLiteral("Twitter")));
    addNavigator(new ui::ViewNavigator(screenClass<CorvaneForums>(context), tabIcon(u"forums"),
                                       QStringLiteral("Forum")));
    addNavigator(new ui::ViewNavigator(screenClass<MatchDay>(context), tabIcon(u"matchday"),
                                       QStringLiteral("Match Day")));

    // The result handler reads the record from m_getDataResult, not from the event it receives, so
    // the service and the responder belong together.
    m_clubConf = std::make_unique<LiveClubConfig>(context.services());
    m_getDataResult = std::make_unique<rpc::CallResponder>();
    m_subscriptions +=
        listen<rpc::ResultEvent>(*m_clubConf, [this](const rpc::ResultEvent &e) { clubConf_result(e); });
    m_subscriptions +=
        listen<rpc::FaultEvent>(*m_clubConf, [this](const rpc::FaultEvent &e) { clubConf_fault(e); });

    // Both listeners have to be in place before main() calls start(), since the initialize event
    // is what triggers the configuration request.
    m_subscriptions +=
        listen<ui::InitializeEvent>(*this, [this](const ui::InitializeEvent &) { initializeHandler(); });
    m_subscriptions += listen<ui::CreationCompleteEvent>(
        *this, [this](const ui::CreationCompleteEvent &) { creationCompleteHandler(); });

    setSkin(new skinnedTVNAWithAds(context));
}

// Defined here because the header only forward-declares the types held by its unique_ptr members,
// and deleting them needs the complete types. HttpClient.h is included for this.
Corvane::~Corvane() = default;

// Null while there is no skin or one of another class, which is why callers test the result.
skinnedTVNAWithAds *Corvane::theSkin() const
{
    return qobject_cast<skinnedTVNAWithAds *>(skin());
}

void Corvane::initializeHandler()
{
    // The only configuration request of the run.
    m_getDataResult->token(m_clubConf->getData(ClubConfig::ClubServerId));
}

void Corvane::creationCompleteHandler()
{
    // Subscribed only now, so index changes during the building of the window do not reach
    // updatePageCount().
    m_subscriptions +=
        listen<ui::IndexChangeEvent>(*this, [this](const ui::IndexChangeEvent &) { tabsChangedHandler(); });
    // From here on processMessage() opens a story at once; until now it only stored it.
    m_hasLoaded = true;
    // Only possible when the configuration came first and push handling reported a story.
    if (m_AutoLoaditem) {
        // The item is not cleared after it is opened, so AutoLoaditem() goes on returning the last
        // accepted story.
        theNewsViewNav->pushView(screenClass<NewsStory>(m_context), *m_AutoLoaditem);
        if (auto *s = theSkin())
            s->delayedInterstitial(10000);
    }
}

void Corvane::tabsChangedHandler()
{
    if (auto *s = theSkin())
        s->updatePageCount();
}

void Corvane::clubConf_resultHandler(const rpc::ResultEvent &)
{
    // The cast gives null both for a missing record and for a record of another type, so one test
    // covers both.
    auto record = std::dynamic_pointer_cast<ClubConfig1>(m_getDataResult->lastResult().record());
    if (!record) {
        // Every later step and the screens made after it read the record: without one the
        // app cannot run, which is what the no-connection alert tells the supporter.
        qCWarning(lcApp) << "the configuration reply holds no club configuration; input stays disabled";
        showNoConnection();
        return;
    }
    // Input is enabled before apply(), because apply() announces the change and the start-up probe
    // in main() relies on input being on at that moment.
    setInputEnabled(true);
    m_context.clubConfig.apply(record);
    m_toolBarColour = ClubConfig::colourNumber(record->subColour1());
    if (auto *s = theSkin())
        s->initSkin();
    // Absent counts as not empty: only the empty text leaves the tab out.
    if (record->podcastUrl() != QString()) {
        // Added after the six fixed tabs, so it takes index 6 and leaves their positions
        // unchanged.
        addNavigator(new ui::ViewNavigator(screenClass<CorvanePodcasts>(m_context),
                                           ui::builtInIcon(QStringLiteral(":/assets/podcastIcon.png")),
                                           QString()));
    }
    m_context.iconControl.configure(m_context.network, m_context.settings.mainBase);
    m_context.iconControl.loadFeed();
    // colourNumber() yields 0..0xFFFFFF without alpha, so the top byte is set to make the colour
    // opaque: 0x1A2B3C becomes 0xFF1A2B3C, and an absent colour, 0, becomes opaque black.
    tabBar()->setBaseColour(QRgb(0xFF000000u | quint32(m_toolBarColour)));
    // Has to follow apply(): push start can lead to a story screen being made, and screens read
    // the record.
    doGCMInit();
    if (m_context.analytics)
        m_context.analytics->start(m_context.settings.analyticsGameId, m_context.settings.analyticsGameKey,
                                   QCoreApplication::applicationVersion());
}

void Corvane::clubConf_faultHandler(const rpc::FaultEvent &event)
{
    qCWarning(lcApp).noquote() << "no club configuration (" << event.faultCode() << "); input stays disabled";
    showNoConnection();
}

void Corvane::showNoConnection()
{
    // Input stays disabled for the rest of the run; nothing retries.
    ui::Alert::show(NoConnectionText, NoConnectionTitle, this);
}

void Corvane::prepareFirstFrame(const QSize &windowSize)
{
    // Reads qApp, so the application object must exist; its ratio already includes any
    // QT_SCALE_FACTOR set by main().
    skinnedTVNAWithAds::prepareArtwork(windowSize, qApp->devicePixelRatio());
}

void Corvane::addFonts()
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/RobotoRegular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/RobotoBold.ttf"));
    // The family is looked up by name, so the font files must be registered first.
    QApplication::setFont(QFont(QStringLiteral("Roboto"), 11));
}

int Corvane::main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QStringList errors;
    const AppSettings settings = AppSettings::fromEnvironmentAndArguments(arguments, &errors);
    // One bad option is enough to stop the program: every error is printed, then it exits with
    // status 2 before any window or service is made.
    if (!errors.isEmpty()) {
        for (const QString &error : errors)
            std::fprintf(stderr, "corvane: %s\n", qPrintable(error));
        return 2;
    }
    // A runtime density of D is a scale of D/160 over the screen's own; set before Qt starts.
    if (settings.density > 0)
        qputenv("QT_SCALE_FACTOR",
                QByteArray::number(settings.density / ui::TabbedViewNavigatorApplication::ApplicationDPI));

    // QT_SCALE_FACTOR is read during this construction. A density of 240 gives 240 / 160 = 1.5, so
    // on a screen of ratio 1 the 480 by 800 window covers 720 by 1200 pixels; density 0 leaves the
    // variable alone.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    // Set before the window exists, because the result handler passes applicationVersion() to
    // analytics.
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    const QSize windowSize(480, 800);
    prepareFirstFrame(windowSize);
    addFonts();

    // The services are declared before the window so that they are destroyed after it; the context
    // holds plain pointers to them and owns none.
    rpc::NetworkAccess network;
    network.setMaxReplySize(settings.maxReplySize);
    web::DesktopSystemBrowser browser;
    // The web engine is loaded with the first web view.
    web::ModuleWebViewFactory webViews;
    extensions::LocalAnalytics analytics;
    ui::ImageCache images(network);
    // The audio engine is loaded with the first sound.
    media::ModuleAudioBackend audio;
    extensions::LocalPushService push({settings.pushFolder, settings.pushSocket});
    extensions::LaunchEvents launch;
    // Handed over ahead of its listener: onInvoke() is subscribed only in doGCMInit(), after the
    // configuration has arrived.
    launch.launch(settings.launchArguments);
    extensions::HouseAdverts adverts(settings.adsSupported);
    extensions::LocalRatePrompt ratePrompt;
    // Filled by position, so the order must match the first six fields of AppContext; the others
    // are set by name below.
    AppContext context{settings, &network, &browser, &analytics, &images, &audio};
    context.webViews = &webViews;
    context.push = &push;
    context.launch = &launch;
    context.adverts = &adverts;
    context.ratePrompt = &ratePrompt;

    Corvane window(context);
    push.setNoteHost(&window);
    // CORVANE_STARTUP_PROBE=1 prints one line when the club configuration is applied (input is
    // enabled by then), =exit also quits: the process start-up benchmark times that moment.
    const QByteArray probe = qgetenv("CORVANE_STARTUP_PROBE");
    // Declared outside the if so that the subscription lasts until the event loop ends.
    platform::Subscription probeSubscription;
    if (!probe.isEmpty()) {
        probeSubscription = listenProperty(context.clubConfig, ClubConfig::TheConfigProperty,
                                           [exit = probe == "exit"](const PropertyChangeEvent &) {
                                               std::fputs("corvane: configuration applied\n", stdout);
                                               // Output to a pipe is normally buffered, so without
                                               // the flush a waiting reader would see the line
                                               // late.
                                               std::fflush(stdout);
                                               // Only the exact value "exit" quits, making
                                               // app.exec() return 0; any other non-empty value
                                               // just prints.
                                               if (exit)
                                                   QCoreApplication::exit(0);
                                           });
    }
    window.resize(windowSize);
    window.start();
    return app.exec();
}

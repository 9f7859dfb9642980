// The app's audio backend when the engine's module cannot be loaded: every sound fails, as an
// unplayable stream does, and nothing crashes.
#include "support/Wait.h"

#include "platform/media/AudioModule.h"
#include "platform/media/MediaEvents.h"
#include "platform/media/Sound.h"

#include <QLoggingCategory>
#include <QtGlobal>

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::media;
using testsupport::waitFor;

namespace {

// Global because Qt's message handler is a plain function and cannot capture a test's local list.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Other levels are dropped, so the count of 1 checked below is not disturbed by debug output.
    if (type == QtWarningMsg)
        g_warnings << message;
}

TEST(ModuleAudio, WithoutItsModuleEverySoundFailsWithAWarning)
{
    // The list outlives a test, so it is emptied before the handler goes in.
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    // The name is given without an ending; the warning names the file with ".so" added. Both
    // sounds share this backend, which is why one warning can serve for both.
    ModuleAudioBackend backend(QStringLiteral("corvane_no_such_module"));
    Sound first(&backend);
    Sound second(&backend);
    int errors = 0;
    Subscriptions subs;
    subs += listen<IOErrorEvent>(first, [&](const IOErrorEvent &) { ++errors; });
    subs += listen<IOErrorEvent>(second, [&](const IOErrorEvent &) { ++errors; });

    // load answers true although the module is missing: the failure comes later as an
    // IOErrorEvent, the way a stream that cannot be played reports it.
    ASSERT_TRUE(first.load(QUrl(QStringLiteral("http://127.0.0.1:9/episode.mp3"))));
    EXPECT_EQ(errors, 0) << "reported on the event loop, once the listeners can hear it";
    // Until the failure has been reported, the sound behaves like one still loading and gives a
    // channel. After it, the same call gives null.
    EXPECT_NE(first.play(0), nullptr);
    ASSERT_TRUE(second.load(QUrl(QStringLiteral("http://127.0.0.1:9/other.mp3"))));
    ASSERT_TRUE(waitFor([&] { return errors == 2; }, 2000));
    qInstallMessageHandler(previous);

    EXPECT_FALSE(backend.isLoaded());
    EXPECT_EQ(first.play(0), nullptr) << "a failed sound plays nothing";
    EXPECT_EQ(first.length(), 0);
    ASSERT_EQ(g_warnings.size(), 1) << "one warning for the run, not one per sound";
    EXPECT_TRUE(g_warnings.first().contains(QStringLiteral("corvane_no_such_module.so")))
        << g_warnings.first().toStdString();
}

TEST(ModuleAudio, AStreamClosedBeforeItsFailureIsReportedReportsNothing)
{
    ModuleAudioBackend backend(QStringLiteral("corvane_no_such_module"));
    auto stream = backend.open(QUrl(QStringLiteral("http://127.0.0.1:9/episode.mp3")));
    ASSERT_NE(stream, nullptr);
    bool failed = false;
    // Just the failure handler is set, as no other outcome is possible without the module.
    stream->setHandlers({.loaded = {}, .failed = [&] { failed = true; }, .ended = {}});
    // The report is still waiting on the event loop here. Destroying the stream has to cancel it,
    // or the handler would run for a stream that is gone.
    stream.reset();
    // Turns the loop long enough for a report left behind to arrive, so the check below is not
    // passed merely by looking too early.
    testsupport::spin(50);
    EXPECT_FALSE(failed);
}

} // namespace

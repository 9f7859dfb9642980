/*
 * Runs a launch-counting prompt through simulated app launches and checks when it asks, how each
 * answer moves or ends the asking, and what survives in its settings file. Every simulated launch
 * builds a new prompt over the same file, so counts and answers pass from one launch to the next
 * through the disk alone. A prompt must therefore be destroyed before the next launch relies on
 * what it saved.
 */
#include "BackKeyTaker.h"

#include "platform/extensions/RatePrompt.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform::extensions;

namespace {

class LocalRatePromptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without a folder
        // for its store.
        ASSERT_TRUE(dir.isValid());
        window.resize(480, 800);
        window.show();
    }
    // The "data" folder does not exist in a new temporary directory, so the prompt has to create
    // it before it can save.
    [[nodiscard]] QString store() const { return dir.filePath(QStringLiteral("data/rate-prompt.ini")); }

    // One launch of the app: a new prompt over the same store, made and told of the launch.
    std::unique_ptr<LocalRatePrompt> launch()
    {
        auto prompt = std::make_unique<LocalRatePrompt>(store());
        prompt->setStage(&window);
        prompt->create(QString(), QStringLiteral("Rate Corvane News"),
                       QStringLiteral("If you like this app, please rate it 5 stars!"),
                       QStringLiteral("Rate it"), QStringLiteral("Later"), QStringLiteral("Never"));
        prompt->incrementLaunches();
        return prompt;
    }
    static QPushButton *button(const LocalRatePrompt &p, const char *name)
    {
        // Null while no prompt is up; callers assert isShowing() first because they use the result
        // unchecked.
        return p.promptWidget() ? p.promptWidget()->findChild<QPushButton *>(QString::fromLatin1(name))
                                : nullptr;
    }

    QTemporaryDir dir;
    QWidget window;
};

TEST_F(LocalRatePromptTest, AsksAtTheThirdLaunchWithItsTexts)
{
    // The temporary prompt dies at the end of each statement, which completes one launch before
    // the next begins.
    for (int i = 1; i <= 2; ++i)
        EXPECT_FALSE(launch()->isShowing()) << "launch " << i;
    auto third = launch();
    ASSERT_TRUE(third->isShowing());
    EXPECT_EQ(third->launches(), 3);
    QWidget *w = third->promptWidget();
    EXPECT_EQ(w->parentWidget(), &window);
    EXPECT_EQ(w->geometry(), window.rect());
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("title"))->text(), u"Rate Corvane News");
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("message"))->text(),
              u"If you like this app, please rate it 5 stars!");
    EXPECT_EQ(button(*third, "rateButton")->text(), u"Rate it");
    EXPECT_EQ(button(*third, "laterButton")->text(), u"Later");
    EXPECT_EQ(button(*third, "neverButton")->text(), u"Never");
    EXPECT_TRUE(QFile::exists(store())) << "its own storage, made where it was told";
}

TEST_F(LocalRatePromptTest, EachAnswerClosesItAndDecidesTheNextAsk)
{
    const struct {
        const char *button;
        std::vector<int> shownAt; // later launches (4..12) at which it asks again
    } cases[] = {
        {"laterButton", {6}}, // answered "Later" again at 6, so next at 9 (not checked further)
        {"neverButton", {}},
        {"rateButton", {}}, // no store to open; a rated app does not ask again
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // Restarts the count for each case; otherwise the second case would begin at launch 9
        // instead of 1.
        QFile::remove(store());
        launch();
        launch();
        auto third = launch();
        ASSERT_TRUE(third->isShowing());
        QTest::mouseClick(button(*third, c.button), Qt::LeftButton);
        EXPECT_FALSE(third->isShowing()) << "its buttons close it";
        // Destroying the prompt ensures its answer is on disk before launch 4 reads the file.
        third.reset();
        std::vector<int> shown;
        // For "Later" at launch 3 the next ask is 6: launches 4 and 5 stay quiet, 6 shows and is
        // put off to 9, so 7 and 8 stay quiet and the list is {6}.
        for (int n = 4; n <= 8; ++n) {
            auto p = launch();
            if (p->isShowing()) {
                shown.push_back(n);
                QTest::mouseClick(button(*p, "laterButton"), Qt::LeftButton);
            }
        }
        EXPECT_EQ(shown, c.shownAt);
    }
}

// As "Later", whichever way the key comes, and though the frame beneath takes the back key.
TEST_F(LocalRatePromptTest, TheBackKeyAnswersLaterAndReachesNothingBeneath)
{
    window.activateWindow();
    for (const auto &c : testsupport::BackKeyPresses) {
        SCOPED_TRACE(c.name);
        QFile::remove(store());
        launch();
        launch();
        // In place before the prompt appears, so the prompt has to win the key from a taker that
        // is already there.
        testsupport::BackKeyTaker frame(&window);
        auto third = launch();
        ASSERT_TRUE(third->isShowing());
        testsupport::pressKey(&window, c.key, c.route);
        EXPECT_FALSE(third->isShowing());
        EXPECT_EQ(third->nextAsk(), 6);
        EXPECT_FALSE(third->isFinished());
        EXPECT_EQ(frame.taken(), 0) << "the screens beneath do not see it";
        // With the prompt closed, the same key must reach the frame again and must not put the
        // next ask off from 6 to 9.
        testsupport::pressKey(&window, c.key, c.route);
        EXPECT_EQ(frame.taken(), 1);
        EXPECT_EQ(third->nextAsk(), 6) << "answered once";
        third.reset();
        // Deletes whatever was left to deleteLater(), so nothing of this round lingers under the
        // shared window in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LocalRatePromptTest, AnUnreadableStoreCountsAsAFreshOne)
{
    // QFile::open() does not create missing folders, and no prompt has run yet to make this one.
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    QFile f(store());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two values have the wrong type, while -7 is a valid number outside any sensible range; all
    // must give way to the defaults, so this launch counts as 1.
    f.write("[General]\nlaunches=lots\nnextAsk=-7\nfinished=maybe\n\x01\x02garbage");
    f.close();
    auto first = launch();
    EXPECT_EQ(first->launches(), 1);
    EXPECT_EQ(first->nextAsk(), LocalRatePrompt::FirstAsk);
    EXPECT_FALSE(first->isShowing());
}

TEST_F(LocalRatePromptTest, NotCreatedNotShown)
{
    auto p = std::make_unique<LocalRatePrompt>(store());
    // Four launches go past the third, where a created prompt would ask, so only the missing
    // create() keeps it hidden.
    for (int i = 0; i < 4; ++i)
        p->incrementLaunches();
    EXPECT_FALSE(p->isShowing());
    EXPECT_EQ(p->launches(), 4);
}

TEST_F(LocalRatePromptTest, EverySaveIsOnDiskInOrderOnceThePromptGoes)
{
    auto p = std::make_unique<LocalRatePrompt>(store());
    for (int i = 0; i < 20; ++i)
        p->incrementLaunches();
    // The file is read only after destruction, the point by which all 20 saves must have landed;
    // one written out of order would leave a lower count, such as 19.
    p.reset();
    const QSettings saved(store(), QSettings::IniFormat);
    EXPECT_EQ(saved.value(QStringLiteral("launches")).toInt(), 20);
    EXPECT_EQ(LocalRatePrompt(store()).launches(), 20);
}

TEST(LocalRatePromptStore, LivesUnderTheUsersDataFolder)
{
    const QString path = LocalRatePrompt::defaultStorePath();
    EXPECT_TRUE(path.endsWith(u"/rate-prompt.ini"));
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)))
        << path.toStdString();
}

} // namespace

// Where the modules loaded on first use are looked for, and what a missing or broken one gives.
#include "platform/modules/Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Points CORVANE_MODULE_DIR at a fresh, empty folder, so a test decides which modules are found
// there. The variable belongs to the whole process, hence the unset in TearDown: otherwise later
// tests would search a deleted folder.
class ModuleFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(chosen.isValid());
        qputenv("CORVANE_MODULE_DIR", chosen.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("CORVANE_MODULE_DIR"); }

    QTemporaryDir chosen;
};

TEST_F(ModuleFolders, TheChosenFolderComesFirstThenTheBuildTreesAndMissingOnesAreLeftOut)
{
    const QStringList folders = moduleSearchPath();
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), QDir::cleanPath(chosen.path()));
    EXPECT_EQ(folders.last(), QDir::cleanPath(QStringLiteral(CORVANE_BINARY_DIR "/modules")));
    // removeDuplicates() works on a copy and returns how many entries it dropped, so 0 means that
    // no folder is listed twice.
    EXPECT_EQ(QStringList(folders).removeDuplicates(), 0);
    // Test programs live in tests/, which has no modules folder of its own.
    EXPECT_FALSE(folders.contains(QCoreApplication::applicationDirPath() + QStringLiteral("/modules")));

    // The search path is built anew on each call, so a change of the variable counts from the next
    // call on.
    qputenv("CORVANE_MODULE_DIR", QByteArrayLiteral("/nonexistent/corvane-modules"));
    EXPECT_FALSE(moduleSearchPath().contains(QStringLiteral("/nonexistent/corvane-modules")));
}

TEST_F(ModuleFolders, AMissingModuleNamesTheFoldersLookedIn)
{
    QString error;
    EXPECT_EQ(loadModule(QStringLiteral("corvane_no_such_module"), &error), nullptr);
    // Callers pass the bare name; the suffix is added during the lookup.
    EXPECT_TRUE(error.contains(QStringLiteral("corvane_no_such_module.so"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QDir::cleanPath(chosen.path()))) << error.toStdString();
}

TEST_F(ModuleFolders, AFileThatIsNoModuleIsRefusedWithTheLoadersReason)
{
    QFile broken(QDir(chosen.path()).filePath(QStringLiteral("corvane_broken.so")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a shared library");
    broken.close();
    QString error;
    EXPECT_EQ(loadModule(QStringLiteral("corvane_broken"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(ModuleFolders, TheChosenFolderWinsOverTheBuildTree)
{
    // A broken corvane_multimedia.so in the chosen folder hides the built one.
    QFile shadow(QDir(chosen.path()).filePath(QStringLiteral("corvane_multimedia.so")));
    ASSERT_TRUE(shadow.open(QIODevice::WriteOnly));
    shadow.write("not a shared library");
    // Closing flushes the file, so the loader finds the text on disk and not an empty file.
    shadow.close();
    QString error;
    // The first file found decides. Falling back to the next folder after a failed load would
    // return the built module here and hide the broken one.
    EXPECT_EQ(loadModule(QStringLiteral("corvane_multimedia"), &error), nullptr);
    EXPECT_TRUE(error.contains(QDir::cleanPath(chosen.path()))) << error.toStdString();
}

} // namespace

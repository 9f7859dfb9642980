// The service generator: what it writes is formatted as the repository wants, the operation it
// builds is the one its schema gives, and a schema it cannot read stops the build with the place
// of the fault.
#include "services/liveclubconfig/LiveClubConfig.h"
#include "services/newsbyclub/NewsByClub.h"
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/Item.h"

#include "platform/rpc/NetworkAccess.h"
#include "platform/rpc/Operation.h"

#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, because it is joined to the path at compile time.
const QString generator = QStringLiteral(CORVANE_SOURCE_DIR "/tools/servicegen/servicegen.py");

using testsupport::ProgramRun;
using testsupport::runProgram;

TEST(ServiceGenerator, GeneratedPairsAreClangFormatClean)
{
    const QString clangFormat = QStandardPaths::findExecutable(QStringLiteral("clang-format"));
    if (clangFormat.isEmpty())
        GTEST_SKIP() << "clang-format is not installed";
    // Each service has a folder of its own below this one, so the files are gathered one level
    // down.
    const QDir generated(QStringLiteral(CORVANE_BINARY_DIR "/app/generated/services"));
    QStringList files;
    for (const QString &folder : generated.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(generated.filePath(folder));
        for (const QString &file :
             dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
            files << dir.filePath(file);
    }
    // Three files for each of 7 services make 21. The count keeps the test from passing on an
    // empty or half-filled folder, and it has to be raised when a service is added.
    ASSERT_EQ(files.size(), 21) << "two headers and a source for each of the 7 services";
    testsupport::expectClangFormatClean(clangFormat, QStringLiteral(CORVANE_SOURCE_DIR), files);
}

// What the generated construction gives the one operation, for one service of each kind of result.
TEST(ServiceGenerator, TheOperationIsTheOneItsSchemaGives)
{
    // Declared before the services so that it outlives them, since the context hands them a
    // pointer to it.
    platform::rpc::NetworkAccess network;
    // The main address has a path on purpose: "/feedmill/news.php" must be appended to "/base".
    // Ordinary URL resolution of a path with a leading slash would replace "/base" instead. The
    // different second host would reveal a service that took the wrong base.
    const ServiceContext context{&network, QUrl(QStringLiteral("http://main.test/base")),
                                 QUrl(QStringLiteral("http://second.test"))};
    const NewsByClub news(context);
    const LiveClubConfig config(context);
    const auto *newsGet = news.serviceControl()->getOperation(QStringLiteral("getData"));
    const auto *configGet = config.serviceControl()->getOperation(QStringLiteral("getData"));
    ASSERT_NE(newsGet, nullptr);
    ASSERT_NE(configGet, nullptr);
    EXPECT_EQ(newsGet->url(), QUrl(QStringLiteral("http://main.test/base/feedmill/news.php")));
    EXPECT_EQ(newsGet->method(), QStringLiteral("GET"));
    EXPECT_EQ(newsGet->argumentNames(), QStringList{QStringLiteral("club")});
    // One of the two result types is set and the other is null: news gives a list whose elements
    // are Item records, the club configuration a single ClubConfig1. Record classes are compared
    // by address.
    EXPECT_EQ(newsGet->resultType(), nullptr);
    EXPECT_EQ(newsGet->resultElementType(), &Item::staticRecordClass());
    EXPECT_EQ(configGet->url(), QUrl(QStringLiteral("http://main.test/base/fanlane/clubconfig.php")));
    EXPECT_EQ(configGet->argumentNames(), QStringList{QStringLiteral("clubid")});
    EXPECT_EQ(configGet->resultType(), &ClubConfig1::staticRecordClass());
    EXPECT_EQ(configGet->resultElementType(), nullptr);
}

// The description in "what" has spaces, which GoogleTest does not accept in test names, so the
// cases are named by position, from Case0 on.
struct SchemaFault {
    const char *what;
    QByteArray text;
    QString message; // what the generator says after "servicegen: <schema>"
};

// Complete except for the describing comment line and the kind of result. Each user adds what its
// case needs, in front or behind.
const QByteArray goodSettings = "base main\npath /x.php\nargument q String\nelementPath /::channel/::item\n";

class ServiceGeneratorFaults : public ::testing::TestWithParam<SchemaFault> {};

INSTANTIATE_TEST_SUITE_P(
    Schemas, ServiceGeneratorFaults,
    ::testing::Values(
        SchemaFault{
            "unknown key", "# S.\nbase main\nurl /x.php\n",
            QStringLiteral(":3: the key must be one of base, path, argument, elementPath, resultType, "
                           "resultElementType")},
        SchemaFault{"a key twice", "# S.\nbase main\nbase second\n",
                    QStringLiteral(":3: 'base' is given twice")},
        SchemaFault{"unknown base",
                    "# S.\nbase third\npath /x.php\nargument q String\nelementPath /\n"
                    "resultType Item\n",
                    QStringLiteral(":2: base must be main or second")},
        SchemaFault{"argument without type",
                    "# S.\nbase main\npath /x.php\nargument q\nelementPath /\n"
                    "resultType Item\n",
                    QStringLiteral(":4: expected the argument's name and its type, String or int")},
        SchemaFault{"a quote in the path",
                    "# S.\nbase main\npath /x\".php\nargument q String\nelementPath /\n"
                    "resultType Item\n",
                    QStringLiteral(":3: the path starts with '/' and holds no quote or backslash")},
        SchemaFault{"both kinds of result",
                    "# S.\n" + goodSettings + "resultType Item\nresultElementType Item\n",
                    QStringLiteral(": give either resultType or resultElementType")},
        SchemaFault{"no result", "# S.\n" + goodSettings,
                    QStringLiteral(": give either resultType or resultElementType")},
        SchemaFault{"no description", goodSettings + "resultType Item\n",
                    QStringLiteral(": the first comment line describes the service")},
        SchemaFault{"missing path", "# S.\nbase main\nargument q String\nelementPath /\nresultType Item\n",
                    QStringLiteral(": 'path' is missing")}),
    [](const ::testing::TestParamInfo<SchemaFault> &param) { return "Case" + std::to_string(param.index); });

// Runs the generator on a schema Sample.service of the given text, in a folder of its own.
struct SampleService {
    explicit SampleService(const QByteArray &text)
    {
        QFile file(schema);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return;
        // Closing writes out the buffered text. The generator is another process and could
        // otherwise read an empty or shortened schema.
        file.close();
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!python.isEmpty())
            run = runProgram(python, {generator, schema, dir.filePath(QStringLiteral("out"))});
    }

    // Must stay ahead of "schema", whose initializer asks it for a path; members are initialized
    // in the order of declaration. The folder is removed together with this object, so the output
    // has to be read while the sample is alive.
    QTemporaryDir dir;
    const QString schema = dir.filePath(QStringLiteral("Sample.service"));
    ProgramRun run;
};

TEST_P(ServiceGeneratorFaults, AreRefusedWithTheirPlace)
{
    const SampleService sample(GetParam().text);
    EXPECT_EQ(sample.run.exitCode, 1) << GetParam().what;
    // The whole error output is compared, so a second message or a stack trace would fail the case
    // too. Trimming only takes off the surrounding white space, such as the final line break.
    EXPECT_EQ(sample.run.errors.trimmed(),
              QStringLiteral("servicegen: ") + sample.schema + GetParam().message)
        << GetParam().what;
    // Not even the folder may exist, so the schema has to be checked in full before any output is
    // made.
    EXPECT_FALSE(QDir(sample.dir.filePath(QStringLiteral("out"))).exists())
        << "nothing is written for a faulty schema";
}

// The names come from the schema's file name: Sample.service gives the folder "sample", the class
// Sample and its base Super_Sample. The first comment line, without its "#", ends up in the
// header's opening comment.
TEST(ServiceGenerator, AGoodSchemaGivesThePairInTheServicesFolder)
{
    const SampleService sample("# A sample service.\n" + goodSettings + "resultElementType Item\n");
    ASSERT_EQ(sample.run.exitCode, 0) << sample.run.errors.toStdString();
    QFile out(sample.dir.filePath(QStringLiteral("out/services/sample/Sample.h")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(out.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Generated from services/Sample.service. A sample service.")));
    EXPECT_TRUE(text.contains(QStringLiteral("class Sample : public Super_Sample {")));
    EXPECT_TRUE(QFile::exists(sample.dir.filePath(QStringLiteral("out/services/sample/Super_Sample.cpp"))));
}

} // namespace

// The record generator: what it writes is formatted as the repository wants, and a schema it
// cannot read stops the build with the place of the fault.
#include "support/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// CORVANE_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time.
// The result does not depend on the folder the test is started from.
const QString generator = QStringLiteral(CORVANE_SOURCE_DIR "/tools/recordgen/recordgen.py");

using testsupport::ProgramRun;
using testsupport::runProgram;

TEST(RecordGenerator, GeneratedTriosAreClangFormatClean)
{
    const QString clangFormat = QStandardPaths::findExecutable(QStringLiteral("clang-format"));
    if (clangFormat.isEmpty())
        GTEST_SKIP() << "clang-format is not installed";
    // These are the files the build has already written into its own tree; the test does not run
    // the generator to get them.
    const QDir generated(QStringLiteral(CORVANE_BINARY_DIR "/app/generated/valueObjects"));
    QStringList files;
    for (const QString &file :
         generated.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
        files << generated.filePath(file);
    // The exact count keeps an empty or half-filled folder from passing as clean. A new record
    // with its two files makes it 26, so this number changes with the set of records.
    ASSERT_EQ(files.size(), 24) << "a header and a source for each of the 12 records";
    testsupport::expectClangFormatClean(clangFormat, QStringLiteral(CORVANE_SOURCE_DIR), files);
}

struct SchemaFault {
    const char *what;
    QByteArray line;
    QString message; // what the generator says after "<schema>:2: "
};

class RecordGeneratorFaults : public ::testing::TestWithParam<SchemaFault> {};

// The cases are named Case0 to Case7, so a new row is best added at the end. "declared twice"
// relies on the link property that the test puts before each row, and "record holding itself" on
// the name Sample of the schema file.
INSTANTIATE_TEST_SUITE_P(
    Schemas, RecordGeneratorFaults,
    ::testing::Values(
        SchemaFault{"capitalised name off the rule", "iOSAdId  IosAdId  Text  String",
                    QStringLiteral("the capitalised name of 'iOSAdId' is 'IOSAdId'")},
        SchemaFault{"three columns", "title  Title  Text",
                    QStringLiteral("expected name, capitalised name, kind and type")},
        SchemaFault{"unknown kind", "title  Title  Number  String",
                    QStringLiteral("kind must be one of Text, Record, Collection")},
        SchemaFault{"text of a record type", "title  Title  Text  Guid",
                    QStringLiteral("a Text property has the type String")},
        SchemaFault{"record without its class", "guid  Guid  Record  String",
                    QStringLiteral("a Record property names the record class it holds")},
        SchemaFault{"record holding itself", "next  Next  Record  Sample",
                    QStringLiteral("a record cannot hold itself")},
        SchemaFault{"declared twice", "link  Link  Text  String", QStringLiteral("'link' is declared twice")},
        SchemaFault{"not a name", "2nd  2nd  Text  String", QStringLiteral("'2nd' is not a property name")}),
    [](const ::testing::TestParamInfo<SchemaFault> &param) { return "Case" + std::to_string(param.index); });

// Runs the generator on a schema Sample.schema of the given text, in a folder of its own.
class SampleSchema {
public:
    // If the folder, the file or python3 cannot be had, the constructor leaves early and run stays
    // as it was made, without a generator run.
    explicit SampleSchema(const QByteArray &text)
    {
        QFile file(schema);
        if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            return;
        // Closing writes out what QFile still buffers; the generator is another process and reads
        // the file from disk.
        file.close();
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (!python.isEmpty())
            run = runProgram(python,
                             {generator, schema, header, dir.filePath(QStringLiteral("out/Sample.cpp"))});
    }

    // Members are initialised in the order they are declared, so dir must stay above schema and
    // header, which ask it for their paths. The folder is removed with this object, so output has
    // to be read while it lives.
    QTemporaryDir dir;
    const QString schema = dir.filePath(QStringLiteral("Sample.schema"));
    const QString header = dir.filePath(QStringLiteral("out/Sample.h"));
    ProgramRun run;
};

TEST_P(RecordGeneratorFaults, AreRefusedWithTheirPlace)
{
    const SampleSchema sample("# A sample record.\nlink  Link  Text  String\n" + GetParam().line + '\n');
    EXPECT_EQ(sample.run.exitCode, 1) << GetParam().what;
    // The whole error output is compared, apart from white space at its ends, so a second message
    // or a Python traceback fails the test too.
    EXPECT_EQ(sample.run.errors.trimmed(),
              QStringLiteral("recordgen: ") + sample.schema + QStringLiteral(":3: ") + GetParam().message)
        << GetParam().what;
    EXPECT_FALSE(QFile::exists(sample.header)) << "nothing is written for a faulty schema";
}

TEST(RecordGenerator, AGoodSchemaGivesEveryPropertyItsMembers)
{
    const SampleSchema sample("# A sample record.\n# name  capitalised  kind  type\n"
                              "link     Link     Text        String\n"
                              "tags     Tags     Collection  String\n");
    ASSERT_EQ(sample.run.exitCode, 0) << sample.run.errors.toStdString();
    QFile out(sample.header);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(out.readAll());
    // The texts are looked for one by one, so their order in the header is free but their spelling
    // and spacing are not. The Text property has a setter of optional text; the Collection
    // property takes a Value and also has a listener and a subscription.
    for (const char *member :
         {"// A sample record.", "enum PropertyIndex { Index_link, Index_tags, PropertyCount };",
          "void link(std::optional<QString> value)", "void tags(const Value &value)",
          "void setterListenerTags(const Event &event) const;",
          "void followHeldCollections() const override;",
          "ValidationResults _doValidationForLink(const Value &value);", "_collectionSubscriptionOfTags;",
          "bool _tagsIsValidCacheInitialized = false;"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(member))) << member;
}

} // namespace

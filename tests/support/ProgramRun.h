#pragma once
// Running one of the repository's tools (a generator, clang-format) from a test, and what it said.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

struct ProgramRun {
    int exitCode = -1; // -1 when it did not finish within a minute
    QString errors;
};

inline ProgramRun runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Whether the files are formatted as the repository's .clang-format wants (source: the repository).
inline void expectClangFormatClean(const QString &clangFormat, const QString &source,
                                   const QStringList &files)
{
    QStringList arguments = {QStringLiteral("--dry-run"), QStringLiteral("--Werror"),
                             QStringLiteral("--style=file:") + source + QStringLiteral("/.clang-format")};
    arguments += files;
    const ProgramRun run = runProgram(clangFormat, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

} // namespace testsupport

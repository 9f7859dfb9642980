// Replays a fuzz target without libFuzzer: every file under the folders (or the files) named on
// the command line, then the target's generated seeds, each through LLVMFuzzerTestOneInput. Built
// with the default compiler, so the regression test needs no second toolchain.
#include "FuzzSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) __attribute__((weak));

namespace {

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()),
                           std::size_t(input.size()));
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
        } else if (QFileInfo(path).isFile()) {
            files.append(path);
        }
    }
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const QString &name : std::as_const(files)) {
        if (QFileInfo(name).fileName().startsWith(u'.'))
            continue; // .gitkeep and the like
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "replay: cannot read %s\n", qPrintable(name));
            return 1;
        }
        run(file.readAll());
        ++count;
    }
#ifdef CORVANE_FUZZ_SEEDS
    for (const auto &[name, input] : fuzzsupport::generatedSeeds(CORVANE_FUZZ_SEEDS)) {
        run(input);
        ++count;
    }
#endif
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}

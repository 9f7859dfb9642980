// fuzz_seeds KIND DIR: writes the generated seeds of one kind into DIR, for scripts/fuzz.
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds xml|http|text|html|picture DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[2]));
    if (!dir.mkpath(QStringLiteral(".")))
        return 1;
    for (const auto &[name, input] : fuzzsupport::generatedSeeds(QByteArray(argv[1]))) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
            return 1;
    }
    return 0;
}

#include "Corvane.h"

#include <QApplication>

int Corvane::main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return 0;
}

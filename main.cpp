// The supporters' app: all the work is in the app and platform libraries.
#include "Corvane.h"

int main(int argc, char **argv)
{
    return Corvane::main(argc, argv);
}

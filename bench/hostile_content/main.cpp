// Hostile content: the GUI thread's time for each hostile input as a multiple of a normal input
// measured in the same run, and the memory a never-ending reply makes the process hold. Every
// .cpp in this folder adds its cases to the one program.
#include "common/AppBench.h"

int main(int argc, char **argv)
{
    return bench::runAppBenchmarks(argc, argv);
}

#include "FontConfigLoad.h"

#include <fontconfig/fontconfig.h>

#include <future>

namespace fontconfigload {

namespace {

std::future<void> &loading()
{
    static std::future<void> f;
    return f;
}

} // namespace

void begin()
{
    static bool begun = false;
    if (begun)
        return;
    begun = true;
    // FcInit sets up the process's default configuration, which Qt's font database then uses.
    loading() = std::async(std::launch::async, [] { FcInit(); });
}

void wait()
{
    if (loading().valid())
        loading().get();
}

} // namespace fontconfigload

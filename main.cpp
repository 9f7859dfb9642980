// The supporters' app: all the work is in the app and platform libraries.
#include "Corvane.h"
#include "platform/web/WebStartup.h"

int main(int argc, char **argv)
{
    platform::web::prepareApplication();
    return Corvane::main(argc, argv);
}

// The push stand-in's outside input: a launch argument from the command line and a request line
// from the local socket, decoded as the app decodes them.
#include "FuzzSupport.h"

#include "platform/extensions/PushProtocol.h"

#include <QString>

using namespace platform::extensions;

namespace {

// JSON escapes can name a lone surrogate, which no UTF-8 text can carry back.
bool isWellFormed(const PushValues &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!it.key().isValidUtf16() || !it.value().isValidUtf16())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString argument = QString::fromUtf8(bytes);

    const std::optional<PushValues> values = decodeLaunchArgument(argument);
    if (!argument.contains(QString::fromUtf16(LaunchMarker)))
        fuzzsupport::check(!values, "no marker, no story");
    if (values && isWellFormed(*values)) {
        // Whatever decoded comes back unchanged through the argument a notification would carry.
        fuzzsupport::check(decodeLaunchArgument(encodeLaunchArgument(*values)) == values,
                           "a decoded launch argument encodes to the same values");
    }

    if (const std::optional<PushRequest> request = decodeRequest(bytes);
        request && isWellFormed(request->values)) {
        const std::optional<PushRequest> again = decodeRequest(encodeRequest(*request));
        fuzzsupport::check(again && again->kind == request->kind && again->values == request->values,
                           "a decoded request encodes to the same request");
        fuzzsupport::check(request->kind == PushRequest::Kind::Message || request->values.isEmpty(),
                           "an unregistration carries no values");
    }
    return 0;
}

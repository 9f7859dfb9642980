#pragma once
// The local push stand-in's formats, shared with the corvane-push tool (Qt Core only): the
// launch argument of a tapped notification, and the one-line requests sent over the socket.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace platform::extensions {

using PushValues = QMap<QString, QString>;

inline constexpr auto LaunchMarker = u"GCMIntentJson";

// The text after the first "GCMIntentJson", percent-decoded (a "+" stays a "+") and read as a
// JSON object; its text members become the values, members of other types are left out.
// Nothing without the marker, or whose rest is not an object. Never throws.
[[nodiscard]] std::optional<PushValues> decodeLaunchArgument(const QString &argument);
// The launch argument that decodes to the values.
[[nodiscard]] QString encodeLaunchArgument(const PushValues &values);

// A JSON object's text members; nothing when the text is not one object.
[[nodiscard]] std::optional<PushValues> pushValuesFromJson(const QByteArray &json);

// Requests are one line of JSON, at most MaxRequestSize bytes with its newline; the answer is
// one line, "ok" or "error: why".
inline constexpr qsizetype MaxRequestSize = qsizetype(64) * 1024;

struct PushRequest {
    enum class Kind { Message, Unregister };
    Kind kind = Kind::Message;
    PushValues values;
};
[[nodiscard]] QByteArray encodeRequest(const PushRequest &request);
// Nothing for a line that is not a well-formed request.
[[nodiscard]] std::optional<PushRequest> decodeRequest(const QByteArray &line);

// The per-user socket: "corvane-push" in the user's runtime folder (private to the user).
[[nodiscard]] QString defaultPushSocketName();

} // namespace platform::extensions

#include "platform/extensions/PushProtocol.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUrl>

namespace platform::extensions {

namespace {

PushValues textMembers(const QJsonObject &object)
{
    PushValues values;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Numbers, nulls and nested objects are skipped, not turned into text:
        // {"title":"Hi","badge":3} gives only the title.
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

QJsonObject toObject(const PushValues &values)
{
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

std::optional<PushValues> pushValuesFromJson(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // An empty object gives an empty map, which callers can tell from nothing.
    return textMembers(document.object());
}

std::optional<PushValues> decodeLaunchArgument(const QString &argument)
{
    const QString marker = QString::fromUtf16(LaunchMarker);
    const qsizetype at = argument.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Percent-decoding only: form decoding would turn a "+" of a title into a blank.
    const QByteArray json = QByteArray::fromPercentEncoding(argument.mid(at + marker.size()).toUtf8());
    return pushValuesFromJson(json);
}

QString encodeLaunchArgument(const PushValues &values)
{
    const QByteArray json = QJsonDocument(toObject(values)).toJson(QJsonDocument::Compact);
    // Percent-encoded text is pure ASCII, so Latin-1 loses nothing: {"a":"+"} becomes
    // %7B%22a%22%3A%22%2B%22%7D after the marker.
    return QString::fromUtf16(LaunchMarker) +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json)));
}

QByteArray encodeRequest(const PushRequest &request)
{
    QJsonObject object;
    if (request.kind == PushRequest::Kind::Unregister) {
        object.insert(QStringLiteral("kind"), QStringLiteral("unregister"));
    } else {
        object.insert(QStringLiteral("kind"), QStringLiteral("message"));
        object.insert(QStringLiteral("values"), toObject(request.values));
    }
    // Compact JSON escapes a line break inside a value, so the newline added here is the only raw
    // one and ends the request.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<PushRequest> decodeRequest(const QByteArray &line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue kind = object.value(QStringLiteral("kind"));
    // Comparing JSON values compares their types too, so a missing or numeric kind matches neither
    // request.
    if (kind == QJsonValue(QStringLiteral("unregister")))
        return PushRequest{PushRequest::Kind::Unregister, {}};
    if (kind != QJsonValue(QStringLiteral("message")) || !object.value(QStringLiteral("values")).isObject())
        return std::nullopt;
    return PushRequest{PushRequest::Kind::Message,
                       textMembers(object.value(QStringLiteral("values")).toObject())};
}

QString defaultPushSocketName()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("corvane-push"));
}

} // namespace platform::extensions

#pragma once
// Why a request failed: a short code to branch on, a sentence for people, and details.

#include <QString>

namespace platform::rpc {

namespace FaultCode {
inline const QString Connection = QStringLiteral("Client.Error.Connection");
inline const QString Timeout = QStringLiteral("Client.Error.Timeout");
inline const QString TooLarge = QStringLiteral("Client.Error.TooLarge");
inline const QString Arguments = QStringLiteral("Client.Error.Arguments");
inline const QString HttpStatus = QStringLiteral("Server.Error.Status");
inline const QString NotXml = QStringLiteral("Client.Error.NotXml");
inline const QString NoResult = QStringLiteral("Client.Error.NoResult");
inline const QString Mapping = QStringLiteral("Client.Error.Mapping");
} // namespace FaultCode

struct Fault {
    QString faultCode;
    QString faultString;
    QString faultDetail;
    int httpStatus = 0; // 0 when no HTTP reply arrived
};

} // namespace platform::rpc

#pragma once
// One named operation of an HTTPMultiService: its address, method, argument names, reply
// filter, element path ("xPath" property) and the record type of its result or of each
// element of its result.

#include "platform/rpc/AsyncToken.h"
#include "platform/rpc/XmlReplyFilter.h"

#include <QHash>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace platform::rpc {

class HTTPMultiService;

class Operation {
public:
    static inline const QString XPathProperty = QStringLiteral("xPath");

    explicit Operation(QString name = QString()) : m_name(std::move(name)) {}

    [[nodiscard]] const QString &name() const { return m_name; }
    void setName(QString name) { m_name = std::move(name); }
    [[nodiscard]] const QUrl &url() const { return m_url; }
    void setUrl(QUrl url) { m_url = std::move(url); }
    [[nodiscard]] const QString &method() const { return m_method; }
    void setMethod(QString method) { m_method = std::move(method); }
    [[nodiscard]] const QStringList &argumentNames() const { return m_argumentNames; }
    void setArgumentNames(QStringList names) { m_argumentNames = std::move(names); }
    [[nodiscard]] const std::shared_ptr<const XmlReplyFilter> &serializer() const { return m_serializer; }
    void setSerializer(std::shared_ptr<const XmlReplyFilter> serializer)
    {
        m_serializer = std::move(serializer);
    }
    [[nodiscard]] const QHash<QString, QString> &properties() const { return m_properties; }
    void setProperties(QHash<QString, QString> properties);
    [[nodiscard]] const valueobjects::RecordClass *resultType() const { return m_resultType; }
    void setResultType(const valueobjects::RecordClass *type) { m_resultType = type; }
    [[nodiscard]] const valueobjects::RecordClass *resultElementType() const { return m_resultElementType; }
    void setResultElementType(const valueobjects::RecordClass *type) { m_resultElementType = type; }

    // The parsed "xPath" property ("/" when there is none); null when it cannot be parsed.
    [[nodiscard]] const ElementPath *elementPath() const { return m_path ? &*m_path : nullptr; }

    // The service whose operation list holds this operation, or null.
    [[nodiscard]] HTTPMultiService *service() const { return m_service; }

    // Sends the operation with one value per argument name; the token comes back at once.
    AsyncTokenPtr send(const QList<Value> &arguments);

private:
    friend class HTTPMultiService;

    QString m_name;
    QUrl m_url;
    QString m_method = QStringLiteral("GET");
    QStringList m_argumentNames;
    std::shared_ptr<const XmlReplyFilter> m_serializer;
    QHash<QString, QString> m_properties;
    std::optional<ElementPath> m_path = ElementPath();
    const valueobjects::RecordClass *m_resultType = nullptr;
    const valueobjects::RecordClass *m_resultElementType = nullptr;
    HTTPMultiService *m_service = nullptr;
};

} // namespace platform::rpc

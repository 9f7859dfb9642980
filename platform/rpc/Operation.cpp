#include "platform/rpc/Operation.h"

#include "platform/rpc/HTTPMultiService.h"

namespace platform::rpc {

void Operation::setProperties(QHash<QString, QString> properties)
{
    m_properties = std::move(properties);
    const auto it = m_properties.constFind(XPathProperty);
    m_path =
        it == m_properties.constEnd() ? std::optional<ElementPath>(ElementPath()) : ElementPath::parse(*it);
}

AsyncTokenPtr Operation::send(const QList<Value> &arguments)
{
    if (!m_service) {
        // Not in a service: nothing can deliver a reply, so the call never settles.
        return std::make_shared<AsyncToken>(m_name);
    }
    return m_service->send(*this, arguments);
}

} // namespace platform::rpc

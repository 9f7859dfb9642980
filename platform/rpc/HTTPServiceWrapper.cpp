/*
 * Passes the result and fault events of the service control on as its own, once initialize() has
 * been called and a control is present.
 */
#include "platform/rpc/HTTPServiceWrapper.h"

namespace platform::rpc {

HTTPServiceWrapper::~HTTPServiceWrapper() = default;

void HTTPServiceWrapper::setServiceControl(std::unique_ptr<HTTPMultiService> control)
{
    m_serviceControl = std::move(control);
    // A control set before initialize() is not listened to yet; initialize() does that. One set
    // afterwards is subscribed to at once.
    if (m_initialized)
        forward();
}

void HTTPServiceWrapper::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    forward();
}

void HTTPServiceWrapper::forward()
{
    if (!m_serviceControl)
        return;
    m_forwarding +=
        listen<ResultEvent>(*m_serviceControl, [this](const ResultEvent &e) { dispatchEvent(e); });
    m_forwarding += listen<FaultEvent>(*m_serviceControl, [this](const FaultEvent &e) { dispatchEvent(e); });
}

} // namespace platform::rpc

#include "platform/rpc/HTTPServiceWrapper.h"

namespace platform::rpc {

HTTPServiceWrapper::~HTTPServiceWrapper() = default;

void HTTPServiceWrapper::setServiceControl(std::unique_ptr<HTTPMultiService> control)
{
    m_serviceControl = std::move(control);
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
    // The control dies with this wrapper, so its listeners never outlive it.
    m_serviceControl->addEventListener(ResultEvent::Type, [this](const Event &e) { dispatchEvent(e); });
    m_serviceControl->addEventListener(FaultEvent::Type, [this](const Event &e) { dispatchEvent(e); });
}

} // namespace platform::rpc

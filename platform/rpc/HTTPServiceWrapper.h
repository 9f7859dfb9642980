#pragma once
// Base of the generated services: holds the service control and dispatches its result and
// fault events as its own, so owners listen to the service object itself.
//
// A generated base builds, in its constructor: setServiceControl(new control), the
// operation(s), serviceControl()->setOperationList(...), initialize().

#include "platform/events/EventDispatcher.h"
#include "platform/rpc/HTTPMultiService.h"

#include <memory>

namespace platform::rpc {

class HTTPServiceWrapper : public EventDispatcher {
public:
    explicit HTTPServiceWrapper(NetworkAccess &network) : m_network(network) {}
    ~HTTPServiceWrapper() override;

    [[nodiscard]] NetworkAccess &networkAccess() const { return m_network; }
    [[nodiscard]] HTTPMultiService *serviceControl() const { return m_serviceControl.get(); }
    [[nodiscard]] bool isInitialized() const { return m_initialized; }

protected:
    void setServiceControl(std::unique_ptr<HTTPMultiService> control);
    // Starts passing the control's events on; once.
    void initialize();

private:
    void forward();

    NetworkAccess &m_network;
    std::unique_ptr<HTTPMultiService> m_serviceControl;
    platform::Subscriptions m_forwarding;
    bool m_initialized = false;
};

} // namespace platform::rpc

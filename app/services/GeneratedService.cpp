#include "services/GeneratedService.h"

#include "platform/rpc/HTTPMultiService.h"
#include "platform/rpc/Operation.h"

using namespace platform;

GeneratedService::GeneratedService(const ServiceContext &context, const GeneratedOperation &operation,
                                   std::shared_ptr<const rpc::XmlReplyFilter> serializer)
    : rpc::HTTPServiceWrapper(*context.network)
{
    auto control = std::make_unique<rpc::HTTPMultiService>(*context.network);
    auto getData = std::make_shared<rpc::Operation>(QStringLiteral("getData"));
    const QUrl &base =
        operation.base == GeneratedOperation::Base::Main ? context.mainBase : context.secondBase;
    QUrl url = base;
    url.setPath(base.path() + operation.path);
    getData->setUrl(url);
    getData->setMethod(QStringLiteral("GET"));
    getData->setArgumentNames({operation.argumentName});
    getData->setSerializer(std::move(serializer));
    getData->setProperties({{rpc::Operation::XPathProperty, operation.xPath}});
    getData->setResultType(operation.resultType);
    getData->setResultElementType(operation.resultElementType);
    control->setOperationList({getData});
    setServiceControl(std::move(control));
    initialize();
}

rpc::AsyncTokenPtr GeneratedService::sendGetData(const Value &argument)
{
    // The name must match the one given to the operation in the constructor.
    return serviceControl()->getOperation(QStringLiteral("getData"))->send({argument});
}

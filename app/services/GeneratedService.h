#pragma once
// The shared construction of the services generated from app/services/*.service (by
// tools/servicegen): one "getData" operation with its address, GET, one argument name, the
// class's reply filter, an element path and the record type of its result or of each result element.

#include "services/ServiceContext.h"

#include "platform/rpc/HTTPServiceWrapper.h"
#include "platform/rpc/XmlReplyFilter.h"

#include <QString>

struct GeneratedOperation {
    enum class Base { Main, Second };
    Base base;
    QString path;
    QString argumentName;
    QString xPath;
    const platform::valueobjects::RecordClass *resultType = nullptr;
    const platform::valueobjects::RecordClass *resultElementType = nullptr;
};

class GeneratedService : public platform::rpc::HTTPServiceWrapper {
protected:
    GeneratedService(const ServiceContext &context, const GeneratedOperation &operation,
                     std::shared_ptr<const platform::rpc::XmlReplyFilter> serializer);

    // Sends "getData" with its one argument; the token comes back at once.
    platform::rpc::AsyncTokenPtr sendGetData(const platform::Value &argument);
};

#pragma once
// The shared construction of the generated services: one "getData" operation with its
// address, GET, one argument name, the class's reply filter, an element path and the
// record type of its result or of each result element.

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

    // A hook for the service class; empty here.
    virtual void preInitializeService() {}

    // Sends "getData" with its one argument; the token comes back at once.
    platform::rpc::AsyncTokenPtr sendGetData(const platform::Value &argument);
};

// The generated pair of a service S: `Super_S` (its reply filter `serializer0`, shared by
// every instance; a constructor that builds the operation; the empty hook; getData) and `S`,
// whose only member is its hook, calling the base's.
#define CORVANE_SERVICE_BASE(S, ArgumentType)                                                                \
    class Super_##S : public GeneratedService {                                                              \
    public:                                                                                                  \
        explicit Super_##S(const ServiceContext &context);                                                   \
        platform::rpc::AsyncTokenPtr getData(ArgumentType argument)                                          \
        {                                                                                                    \
            return sendGetData(platform::Value(argument));                                                   \
        }                                                                                                    \
                                                                                                             \
    protected:                                                                                               \
        void preInitializeService() override {}                                                              \
                                                                                                             \
    private:                                                                                                 \
        static const std::shared_ptr<const platform::rpc::XmlReplyFilter> serializer0;                       \
    };

// In the base's source file: the operation's settings, as a GeneratedOperation's fields.
#define CORVANE_SERVICE_DEFINITION(S, ...)                                                                   \
    const std::shared_ptr<const platform::rpc::XmlReplyFilter> Super_##S::serializer0 =                      \
        std::make_shared<const platform::rpc::XmlReplyFilter>();                                             \
    Super_##S::Super_##S(const ServiceContext &context)                                                      \
        : GeneratedService(context, GeneratedOperation{__VA_ARGS__}, serializer0)                            \
    {                                                                                                        \
    }

#define CORVANE_SERVICE_CLASS(S)                                                                             \
    class S : public Super_##S {                                                                             \
    public:                                                                                                  \
        using Super_##S::Super_##S;                                                                          \
                                                                                                             \
    protected:                                                                                               \
        void preInitializeService() override { Super_##S::preInitializeService(); }                          \
    };

#include "services/liveclubconfig/Super_LiveClubConfig.h"

#include "valueObjects/ClubConfig1.h"

const std::shared_ptr<const platform::rpc::XmlReplyFilter> Super_LiveClubConfig::serializer0 =
    std::make_shared<const platform::rpc::XmlReplyFilter>();

Super_LiveClubConfig::Super_LiveClubConfig(const ServiceContext &context)
    : GeneratedService(context,
                       {GeneratedOperation::Base::Main, QStringLiteral("/fanlane/clubconfig.php"),
                        QStringLiteral("clubid"), QStringLiteral("/"), &ClubConfig1::staticRecordClass(), nullptr},
                       serializer0)
{
}

platform::rpc::AsyncTokenPtr Super_LiveClubConfig::getData(int clubid)
{
    return sendGetData(platform::Value(clubid));
}

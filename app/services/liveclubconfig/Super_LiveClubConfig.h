#pragma once
// Generated base of the club configuration service: GET <main>/fanlane/clubconfig.php?clubid=N,
// the reply's root element mapped onto one ClubConfig1.

#include "services/GeneratedService.h"

class Super_LiveClubConfig : public GeneratedService {
public:
    explicit Super_LiveClubConfig(const ServiceContext &context);

    platform::rpc::AsyncTokenPtr getData(int clubid);

protected:
    void preInitializeService() override {}

private:
    static const std::shared_ptr<const platform::rpc::XmlReplyFilter> serializer0;
};

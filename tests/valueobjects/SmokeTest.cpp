#include "valueObjects/ClubConfig1.h"

#include <gtest/gtest.h>

TEST(Smoke, ClubConfig1)
{
    auto r = std::make_shared<ClubConfig1>();
    r->podcastUrl(QStringLiteral("x"));
    EXPECT_EQ(r->podcastUrl(), QStringLiteral("x"));
    EXPECT_FALSE(r->_model()->isValid());
    EXPECT_EQ(r->_model()->validationFailureMessages()->size(), 22);
}

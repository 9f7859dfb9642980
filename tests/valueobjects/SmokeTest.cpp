/*
 * Drives a few records through their named accessors instead of by index, as a quick check that
 * storing, validating and array wrapping work together.
 */
#include "valueObjects/ClubConfig1.h"
#include "valueObjects/TwitterPlayerItem.h"
#include "valueObjects/Player.h"
#include "valueObjects/Video.h"

#include <gtest/gtest.h>

TEST(Smoke, ClubConfig1)
{
    auto r = std::make_shared<ClubConfig1>();
    r->podcastUrl(QStringLiteral("x"));
    EXPECT_EQ(r->podcastUrl(), QStringLiteral("x"));
    EXPECT_FALSE(r->_model()->isValid());
    // ClubConfig1 has 23 properties and one is set, which leaves 22 "is required" messages.
    EXPECT_EQ(r->_model()->validationFailureMessages()->size(), 22);
    auto t = std::make_shared<TwitterPlayerItem>();
    t->channel(std::make_shared<Channel>());
    t->channel()->item(platform::Value::array({}));
    EXPECT_EQ(t->channel()->item()->length(), 0);
}

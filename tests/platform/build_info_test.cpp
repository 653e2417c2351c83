/*
 * Checks that the program version splits at its dots into exactly three parts.
 */
#include "platform/build_info.h"
#include <QStringList>
#include <gtest/gtest.h>

TEST(BuildInfo, VersionHasThreeNumbers)
{
    EXPECT_EQ(platform::programVersion().split('.').size(), 3);
}

#include "uci/version.h"

#include <gtest/gtest.h>

// The other tests take the version from the engine; this one holds the released number.
TEST(Version, IsTheReleasedOne) { EXPECT_EQ(version, "8.1"); }

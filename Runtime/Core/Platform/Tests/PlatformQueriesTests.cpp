/*
 * Checks that the processor count is plausible, stable between calls and restored once an override
 * is removed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "Runtime/Core/Platform/PlatformQueries.h"

TEST(PlatformQueriesTest, ProcessorCountIsPositiveAndCanBeOverridden)
{
    int count = GetProcessorCount();
    EXPECT_GE(count, 1);
    // Without a usable configured count, the bound becomes the count itself and passes.
    EXPECT_LE(count, sysconf(_SC_NPROCESSORS_CONF) > 0 ? sysconf(_SC_NPROCESSORS_CONF) : count);
    EXPECT_EQ(GetProcessorCount(), count);

    SetProcessorCountOverride(3);
    EXPECT_EQ(GetProcessorCount(), 3);
    SetProcessorCountOverride(0);
    EXPECT_EQ(GetProcessorCount(), count);
}

#pragma once
// A test fixture with the kit's allocator installed for the test; it checks that the test gave back
// every block of kit memory.
#include <gtest/gtest.h>

#include "StandIns/GIKit/GeoMemory.h"

class GIKitMemoryTest : public ::testing::Test
{
protected:
    void SetUp() override { Geo::SetMemoryAllocator(&m_Allocator); }
    void TearDown() override
    {
        EXPECT_EQ(m_Allocator.LiveAllocations(), 0) << "kit memory left behind";
        Geo::SetMemoryAllocator(nullptr);
    }
    Geo::AnsiAllocator m_Allocator;
};

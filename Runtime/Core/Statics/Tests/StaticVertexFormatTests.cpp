// Static vertex-format holders: registration order and the graphics fill.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Core/Statics/StaticVertexFormat.h"

namespace
{
// Holders of the test only; the ones of the rest of the process are left as they were.
class StaticVertexFormatTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (StaticVertexFormat* holder : {&m_First, &m_Second, &m_Third})
            UnregisterStaticVertexFormat(*holder);
    }

    // Stands for the shared format of a mask; records the order of the requests.
    static MeshVertexFormat* FormatForMask(int32_t mask, void* userData)
    {
        static_cast<std::vector<int32_t>*>(userData)->push_back(mask);
        return reinterpret_cast<MeshVertexFormat*>(static_cast<uintptr_t>(0x1000 + mask * 16));
    }

    StaticVertexFormat m_First = {};
    StaticVertexFormat m_Second = {};
    StaticVertexFormat m_Third = {};
};

TEST_F(StaticVertexFormatTest, NullUntilFilledThenTheFormatOfItsMask)
{
    m_First.format = reinterpret_cast<MeshVertexFormat*>(uintptr_t(0xdead0));
    RegisterStaticVertexFormat(m_First, 13);
    RegisterStaticVertexFormat(m_Second, 1);
    EXPECT_EQ(m_First.channelMask, 13);
    EXPECT_EQ(m_First.format, nullptr);

    std::vector<int32_t> masks;
    FillStaticVertexFormats(&FormatForMask, &masks);
    // The process's own holders come first; ours follow in registration order.
    ASSERT_GE(masks.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>(masks.end() - 2, masks.end())), (std::vector<int32_t>{13, 1}));
    std::vector<int32_t> unused;
    EXPECT_EQ(m_First.format, FormatForMask(13, &unused));
    EXPECT_EQ(m_Second.format, FormatForMask(1, &unused));

    ClearStaticVertexFormats();
    EXPECT_EQ(m_First.format, nullptr);
    EXPECT_EQ(m_Second.format, nullptr);
}

TEST_F(StaticVertexFormatTest, UnregisterKeepsTheRestOfTheList)
{
    RegisterStaticVertexFormat(m_First, 1);
    RegisterStaticVertexFormat(m_Second, 2);
    RegisterStaticVertexFormat(m_Third, 3);
    // Registering again changes the mask but not the place.
    RegisterStaticVertexFormat(m_First, 4);
    UnregisterStaticVertexFormat(m_Second);

    std::vector<int32_t> masks;
    FillStaticVertexFormats(&FormatForMask, &masks);
    ASSERT_GE(masks.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>(masks.end() - 2, masks.end())), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(m_Second.format, nullptr);

    // The last holder can go and new ones still append.
    UnregisterStaticVertexFormat(m_Third);
    RegisterStaticVertexFormat(m_Second, 5);
    masks.clear();
    FillStaticVertexFormats(&FormatForMask, &masks);
    ASSERT_GE(masks.size(), 2u);
    EXPECT_EQ((std::vector<int32_t>(masks.end() - 2, masks.end())), (std::vector<int32_t>{4, 5}));
    ClearStaticVertexFormats();
}
} // namespace

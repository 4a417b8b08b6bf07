#include "Modules/Animation/Controller/AnimatorRecord.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"

#include <gtest/gtest.h>

namespace
{

using namespace motivra::testing;

TEST(AnimatorRecord, StreamLayoutAndTypeTree)
{
    AnimatorRecord record;
    record.m_CullingMode = 2;
    record.m_UpdateMode = 1;
    record.m_LinearVelocityBlending = true;
    record.m_AllowConstantClipSamplingOptimization = false;
    BlobBytes bytes = WriteBlob(record, nullptr);
    // Two references of 12 bytes, two ints, two flags and padding, two flags and padding.
    ASSERT_EQ(bytes.size(), 40u);
    // The two references fill bytes 0 to 23, so the ints start at 24 and 28. The flag pairs start
    // at 32 and 36, each followed by two bytes of padding.
    EXPECT_EQ(ValueAt<int32_t>(bytes, 24), 2);
    EXPECT_EQ(ValueAt<int32_t>(bytes, 28), 1);
    EXPECT_EQ(bytes[32], 0u);
    EXPECT_EQ(bytes[33], 1u);
    EXPECT_EQ(bytes[36], 1u);
    EXPECT_EQ(bytes[37], 0u);

    AnimatorRecord read;
    // Set to the opposite of the written value, so the true expected below can only come from the
    // bytes.
    read.m_HasTransformHierarchy = false;
    ASSERT_TRUE(ReadBlob(bytes, read, nullptr));
    EXPECT_EQ(read.m_CullingMode, 2);
    EXPECT_EQ(read.m_UpdateMode, 1);
    EXPECT_TRUE(read.m_LinearVelocityBlending);
    EXPECT_TRUE(read.m_HasTransformHierarchy);
    EXPECT_FALSE(read.m_AllowConstantClipSamplingOptimization);

    TypeTree tree;
    BuildBlobTree(record, tree);
    EXPECT_STREQ(tree.Root().FindChild("m_Avatar").Type(), "PPtr<Avatar>");
    EXPECT_STREQ(tree.Root().FindChild("m_Controller").Type(), "PPtr<RuntimeAnimatorController>");
    const struct
    {
        const char* name;
        bool hidden;
    } fields[] = {{"m_CullingMode", false},          {"m_UpdateMode", false},
                  {"m_ApplyRootMotion", true},       {"m_LinearVelocityBlending", true},
                  {"m_HasTransformHierarchy", true}, {"m_AllowConstantClipSamplingOptimization", true}};
    for (const auto& field : fields)
    {
        TypeTreeIterator node = tree.Root().FindChild(field.name);
        ASSERT_FALSE(node.IsNull()) << field.name;
        // Only the masked bit of the meta flag is compared; it must be clear for the two modes and
        // set for the four flags.
        EXPECT_EQ((node->m_MetaFlag & 0x800000u) != 0, field.hidden) << field.name;
    }
}

// An Animator as older data stored it: the physics flag next to (or instead of) the update mode.
struct OlderAnimator
{
    int version = 2;
    bool storesFlag = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingMode = 1;
    // The stored mode is 2 because the flag converts to 0 or 1, so a 2 in the result shows that no
    // conversion took place.
    int32_t m_UpdateMode = 2;
    bool m_HasTransformHierarchy = false;
    static const char* GetTypeString() { return "Animator"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        // Leaving the field out removes it from both the bytes and the tree, since both are
        // produced by this one method.
        if (storesFlag)
            transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy");
        transfer.Align();
    }
};

TEST(AnimatorRecord, OlderPhysicsFlagBecomesTheUpdateMode)
{
    const struct
    {
        int version;
        bool storesFlag;
        bool animatePhysics;
        int32_t updateMode;
    } cases[] = {
        {2, true, true, 1},   // the flag wins over the stored update mode 2
        {2, true, false, 0},  //
        {2, false, false, 0}, // absent: false
        {1, true, true, 1},   //
        {3, true, true, 2},   // current data keeps its update mode
    };
    for (const auto& c : cases)
    {
        OlderAnimator old;
        old.version = c.version;
        old.storesFlag = c.storesFlag;
        old.m_AnimatePhysics = c.animatePhysics;
        BlobBytes bytes = WriteBlob(old, nullptr);
        // The tree is built from the same object as the bytes, so it describes exactly the layout
        // that the safe read has to match by name.
        TypeTree stored;
        BuildBlobTree(old, stored);
        AnimatorRecord read;
        SafeReadBlob(stored, bytes, read, nullptr);
        EXPECT_EQ(read.m_UpdateMode, c.updateMode) << c.version << c.storesFlag << c.animatePhysics;
        // The neighbours of the converted field must arrive unchanged in each case, including the
        // one where the flag is missing from the stream.
        EXPECT_EQ(read.m_CullingMode, 1);
        EXPECT_FALSE(read.m_HasTransformHierarchy);
    }
}

} // namespace

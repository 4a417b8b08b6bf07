// The trail's stored settings: their order, the conversion of version 1 widths and colours, and the
// consistency check writing a private copy of the line settings.
#include <gtest/gtest.h>

#include "Runtime/Graphics/Renderer/TestSupport/StoredTrailVersion1.h"
#include "Runtime/Graphics/Renderer/TrailSettings.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

namespace
{
// Tests the settings record alone, with no renderer, device or world. Old data is made by filling
// the version 1 structure, building its type tree and bytes, and reading both into current
// settings. Callers set the widths or colours first, since this helper fills in the remaining
// values and overwrites any time, distance or autodestruct already set. The other tests write
// current settings back and forth, or share the line settings to see that a check copies them.
void ReadVersion1(StoredTrailVersion1& stored, TrailSettings& settings)
{
    stored.time = 2.0f;
    stored.minVertexDistance = 0.25f;
    stored.autodestruct = true;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    SafeReadFromBytes(tree, bytes, settings);
}
} // namespace

TEST(TrailSettingsTest, Version1WidthsBecomeAMultiplierAndACurve)
{
    const struct
    {
        // The third row has the end wider than the start: the multiplier is 4, so the keys are 1 /
        // 4 = 0.25 and 4 / 4 = 1.
        float start, end, multiplier, startKey, endKey;
    } cases[] = {
        {2.0f, 0.5f, 2.0f, 1.0f, 0.25f},
        {0.5f, 0.3f, 1.0f, 0.5f, 0.3f},
        {1.0f, 4.0f, 4.0f, 0.25f, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        StoredTrailVersion1 stored;
        stored.startWidth = c.start;
        stored.endWidth = c.end;
        TrailSettings settings(kMemRenderer);
        ReadVersion1(stored, settings);
        const LineParameters& p = settings.GetParameters();
        EXPECT_EQ(p.widthMultiplier, c.multiplier);
        ASSERT_EQ(p.widthCurve.GetKeyCount(), 2);
        EXPECT_EQ(p.widthCurve.GetKey(0).time, 0.0f);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(0).value, c.startKey);
        EXPECT_EQ(p.widthCurve.GetKey(1).time, 1.0f);
        EXPECT_FLOAT_EQ(p.widthCurve.GetKey(1).value, c.endKey);
        EXPECT_EQ(settings.m_Time, 2.0f);
        EXPECT_EQ(settings.m_MinVertexDistance, 0.25f);
        EXPECT_TRUE(settings.m_Autodestruct);
    }
}

TEST(TrailSettingsTest, Version1ColoursBecomeFiveKeysOfEach)
{
    StoredTrailVersion1 stored;
    // Alpha falls in steps of 51, which is 0.2 of 255, so each key has its own value and a swapped
    // pair would show.
    const uint8_t bytes[5][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 204}, {0, 0, 255, 153}, {51, 102, 153, 102}, {0, 0, 0, 0}};
    for (int i = 0; i < 5; ++i)
        stored.colors.colors[i] = PackedColorRGBA{bytes[i][0], bytes[i][1], bytes[i][2], bytes[i][3]};
    TrailSettings settings(kMemRenderer);
    ReadVersion1(stored, settings);
    const Gradient& g = settings.GetParameters().colorGradient;
    ASSERT_EQ(g.GetColorKeyCount(), 5);
    ASSERT_EQ(g.GetAlphaKeyCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        // A quarter is 16383.75 of 65535 steps, so it cannot be stored exactly and the test allows
        // one step.
        EXPECT_NEAR(g.GetColorTime(i), 0.25f * i, 1.0f / 65535) << "times are 16-bit";
        EXPECT_NEAR(g.GetAlphaTime(i), 0.25f * i, 1.0f / 65535);
        EXPECT_FLOAT_EQ(g.m_Keys[i].r, bytes[i][0] / 255.0f);
        EXPECT_FLOAT_EQ(g.m_Keys[i].g, bytes[i][1] / 255.0f);
        EXPECT_FLOAT_EQ(g.m_Keys[i].b, bytes[i][2] / 255.0f);
        EXPECT_FLOAT_EQ(g.m_Keys[i].a, bytes[i][3] / 255.0f);
    }
}

TEST(TrailSettingsTest, Version2RoundTripsInItsOrder)
{
    TrailSettings settings(kMemRenderer);
    settings.m_Time = 1.5f;
    settings.m_MinVertexDistance = 0.3f;
    settings.m_Autodestruct = true;
    settings.EditParameters().numCapVertices = 4;
    settings.EditParameters().alignment = 1;
    TypeTree tree;
    BuildTypeTree(settings, tree);
    EXPECT_EQ(tree.Root()->m_Version, 2);
    const char* const names[] = {"m_Time", "m_Parameters", "m_MinVertexDistance", "m_Autodestruct"};
    TypeTreeIterator field = tree.Root().Children();
    for (const char* name : names)
    {
        // Stops the test here if a field is missing, because the lines below read from the
        // iterator.
        ASSERT_FALSE(field.IsNull()) << name;
        EXPECT_STREQ(field.Name(), name);
        field = field.Next();
    }
    // Nothing may follow the four names, so a new field has to be added to the list above.
    EXPECT_TRUE(field.IsNull());

    ByteArray bytes = WriteToBytes(settings);
    // The binary reader has only the order to go by and must use up exactly the bytes written; the
    // other finds its way by the tree.
    for (bool safe : {false, true})
    {
        SCOPED_TRACE(safe ? "through the type tree" : "binary");
        TrailSettings read(kMemRenderer);
        if (safe)
            SafeReadFromBytes(tree, bytes, read);
        else
            EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
        EXPECT_EQ(read.m_Time, 1.5f);
        EXPECT_EQ(read.m_MinVertexDistance, 0.3f);
        EXPECT_TRUE(read.m_Autodestruct);
        EXPECT_EQ(read.GetParameters().numCapVertices, 4);
        EXPECT_EQ(read.GetParameters().alignment, 1);
    }
}

TEST(TrailSettingsTest, ChecksWriteAPrivateCopyOfSharedParameters)
{
    TrailSettings settings(kMemRenderer);
    settings.EditParameters().numCornerVertices = 100;
    // A geometry job holding the record keeps its values; the check clamps the trail's own copy.
    SharedLineParameters* held = settings.GetSharedParameters();
    // Has to come before the check: with a single holder there would be no need for a copy.
    held->Retain();
    settings.CheckConsistency();
    EXPECT_EQ(settings.GetParameters().numCornerVertices, 90);
    EXPECT_NE(settings.GetSharedParameters(), held);
    EXPECT_EQ(held->parameters.numCornerVertices, 100);
    // The trail gave up its reference when it took a copy, so the one left is the test's own.
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
}

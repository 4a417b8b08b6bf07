// The device property scope's hand-over and the world-transform sign in the built-in values.
#include "Runtime/Graphics/Camera/RenderLoops/Tests/RenderNodeBatcherTestSupport.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Camera/RenderLoops/DevicePropertyScope.h"
#include "Runtime/Graphics/Camera/RenderLoops/WorldTransformSign.h"

namespace
{
// The alias gives these tests their own suite name while they reuse the batcher fixture's set-up
// and its recording m_Device.
typedef RenderNodeBatcherTest DevicePropertyScopeTest;

TEST_F(DevicePropertyScopeTest, FlushCommitsHandsOverAsGlobalValuesAndEmpties)
{
    DevicePropertyScope scope;
    scope.Initialize(m_Device);
    EXPECT_EQ(&m_Device.GetBuiltinState(), scope.GetBuiltinState());
    const Vector4f value(0.5f, -1, 2, 8);
    ASSERT_GE(
        scope.GetProperties().AddPendingProperty(PropertyRecordingDevice::kRecordedName, kShaderPropVector, &value, 1),
        0);
    const float other = 3.0f;
    // A second property of another type makes the count handed over 2, so a flush that dropped
    // either one would show.
    scope.GetProperties().AddPendingProperty(17, kShaderPropFloat, &other, 1);
    EXPECT_TRUE(scope.HasValues());
    scope.Flush();
    // Both values arrive in a single hand-over, not one each.
    ASSERT_EQ(1u, m_Device.received.size());
    EXPECT_EQ(2, m_Device.received[0]); // both pending values were committed before the hand-over
    EXPECT_EQ(value.x, m_Device.lastRecordedVector.x);
    EXPECT_EQ(value.w, m_Device.lastRecordedVector.w);
    EXPECT_FALSE(scope.HasValues());
    EXPECT_EQ(0, scope.GetProperties().GetPendingCount());
}

TEST_F(DevicePropertyScopeTest, WorldTransformSignWritesWAndMarksBuiltinsChanged)
{
    InitializeBuiltinShaderParamNames();
    int index = -1;
    // The index is looked up by name and must be found, because it starts at -1 and is used to
    // subscript state.vectors below.
    ASSERT_TRUE(FindBuiltinVectorParam("orvix_WorldTransformParams", &index));
    GfxDeviceState& state = m_Device.GetBuiltinState();
    // w starts at 0, which is neither sign, so the first round passes only if w is written.
    state.vectors[index] = Vector4f(5, 6, 7, 0);
    // Each round needs the opposite sign to the one before, so a stale w fails: -1, 1, -1.
    for (const bool flipped : {true, false, true})
    {
        // Cleared every round, so the 1 checked below comes from this call and not an earlier one.
        state.builtinsDirty = 0;
        SetWorldTransformSign(m_Device, flipped);
        EXPECT_EQ(flipped ? -1.0f : 1.0f, state.vectors[index].w);
        EXPECT_EQ(1u, state.builtinsDirty);
        EXPECT_EQ(5.0f, state.vectors[index].x); // only w is the sign
        EXPECT_EQ(7.0f, state.vectors[index].z);
    }
}
} // namespace

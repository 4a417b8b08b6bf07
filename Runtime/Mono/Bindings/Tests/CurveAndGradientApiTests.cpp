// OrvixEngine.AnimationCurve and OrvixEngine.Gradient over their native records: keys stored
// sorted, no keys for a null array, the gradient's documented defaults, and a record freed once
// however often the finaliser runs.
#include <gtest/gtest.h>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AnimationCurve.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace
{
using OrvixEngine::Keyframe;

class CurveAndGradientApiTest : public ::testing::Test
{
protected:
    // The tests here use no CoreApiWorld, so the native functions are registered directly, once
    // before the first test, since New depends on them.
    static void SetUpTestSuite() { RegisterCoreInternalCalls(); }
    // Builds a managed array holding the keys by value, in exactly the order given. It does not
    // sort, so the order seen later in the native curve is the curve's doing.
    static ManagedArray<Keyframe>* Keys(std::initializer_list<Keyframe> keys)
    {
        auto* array = static_cast<ManagedArray<Keyframe>*>(
            KestromAllocateArray(KestromArrayClass(Keyframe::ManagedClass(), 1), keys.size()));
        Keyframe* out = array->Elements();
        for (const Keyframe& key : keys)
            *out++ = key;
        return array;
    }
};

TEST_F(CurveAndGradientApiTest, CurveKeysAreStoredInTimeOrderAndNullGivesNone)
{
    // The times go in as 2, 0, 1 and must come out as 0, 1, 2, each with its own value.
    OrvixEngine::AnimationCurve* curve =
        OrvixEngine::AnimationCurve::New(Keys({{2, 20, 0, 0}, {0, 5, 1, 1}, {1, 10, 0, 0}}));
    const auto* native = static_cast<const AnimationCurve*>(curve->m_Ptr);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->GetKeyCount(), 3);
    const float times[3] = {0, 1, 2}, values[3] = {5, 10, 20};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(native->GetKey(i).time, times[i]);
        EXPECT_EQ(native->GetKey(i).value, values[i]);
    }
    // Only the key at time 0 was given slopes, so finding 1 at index 0 shows that the slope moved
    // along with its key.
    EXPECT_EQ(native->GetKey(0).inSlope, 1.0f);

    OrvixEngine::AnimationCurve* empty = OrvixEngine::AnimationCurve::New();
    // A curve without keys still owns a native record, which is why it is finalised at the end
    // too.
    ASSERT_NE(empty->m_Ptr, nullptr);
    EXPECT_EQ(static_cast<const AnimationCurve*>(empty->m_Ptr)->GetKeyCount(), 0);

    // The finaliser frees the record and clears the pointer; running again frees nothing.
    for (int run = 0; run < 2; ++run)
    {
        OrvixEngine::AnimationCurve::Finalize(curve);
        EXPECT_EQ(curve->m_Ptr, nullptr);
    }
    OrvixEngine::AnimationCurve::Finalize(empty);
}

TEST_F(CurveAndGradientApiTest, ANewGradientIsWhiteAndOpaqueFromStartToEnd)
{
    OrvixEngine::Gradient* gradient = OrvixEngine::Gradient::New();
    const auto* native = static_cast<const Gradient*>(gradient->m_Ptr);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetColorKeyCount(), 2);
    EXPECT_EQ(native->GetAlphaKeyCount(), 2);
    EXPECT_EQ(native->m_ColorTimes[0], 0);
    // Times are stored as whole numbers from 0 at the start to 65535, the largest 16-bit value, at
    // the end.
    EXPECT_EQ(native->m_ColorTimes[1], 65535);
    EXPECT_EQ(native->m_AlphaTimes[1], 65535);
    // Colour and alpha keys share the entries of m_Keys: red is read for the colour key and alpha
    // for the alpha key at the same index.
    for (int key = 0; key < 2; ++key)
    {
        EXPECT_EQ(native->m_Keys[key].r, 1.0f);
        EXPECT_EQ(native->m_Keys[key].a, 1.0f);
    }
    // The second run finds m_Ptr already null and must leave it so, without freeing the record
    // again.
    for (int run = 0; run < 2; ++run)
    {
        OrvixEngine::Gradient::Finalize(gradient);
        EXPECT_EQ(gradient->m_Ptr, nullptr);
    }
}
} // namespace

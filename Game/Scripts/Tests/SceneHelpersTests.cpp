// Transform conversions, the deep find and the name index, over real game objects.
#include <gtest/gtest.h>

#include <string>

#include "Game/Scripts/Common/NameIndex.h"
#include "Game/Scripts/Common/TransformUtil.h"
#include "Game/Scripts/Tests/GameWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Bounds;
using OrvixEngine::Quaternion;
using OrvixEngine::Vector3;
namespace oe = OrvixEngine;

namespace
{
// Turns a C string into a managed string, since the helpers under test take their names as managed
// strings.
KestromString* Name(const char* text)
{
    return KestromStringFromUTF8(text);
}

class TransformUtilTest : public GameWorld
{
};

TEST_F(TransformUtilTest, FindDeepTakesADirectChildFirstThenSubtreesInOrder)
{
    oe::GameObject* root = NewObject("root");
    oe::GameObject* a = NewObject("a", root);
    oe::GameObject* b = NewObject("b", root);
    // This "target" lies one level deeper (root, a, a1) than the one under "b", so a search that
    // went level by level would return the other one and fail the first check.
    oe::GameObject* deepInA = NewObject("target", NewObject("a1", a));
    NewObject("target", b);
    oe::Transform* top = root->get_transform();
    // Depth first through "a" before "b".
    EXPECT_EQ(TransformUtil::FindDeep(top, Name("target")), deepInA->get_transform());
    // Made last, yet it has to win: the direct children of the root are compared before any
    // subtree is entered. All the matches share one name, so the parent's name tells which was
    // found.
    NewObject("target", root);
    EXPECT_EQ(KestromStringToUTF8(TransformUtil::FindDeep(top, Name("target"))->get_parent()->get_name()), "root");
    EXPECT_EQ(TransformUtil::FindDeep(top, Name("none")), nullptr);
}

TEST_F(TransformUtilTest, PointsAndBoxesBetweenSpaces)
{
    oe::GameObject* from = NewObject("from");
    oe::GameObject* to = NewObject("to");
    from->get_transform()->set_position(Vector3{2, 0, 0});
    from->get_transform()->set_localScale(Vector3{2, 2, 1});
    to->get_transform()->set_position(Vector3{0, 1, 0});
    // The space to convert into comes first, the space of the point second. (1, 1, 0) is scaled to
    // (2, 2, 0) and moved to (4, 2, 0) in the world; taking off the target's (0, 1, 0) leaves (4,
    // 1, 0).
    const Vector3 p = TransformUtil::TransformPointBetween(to->get_transform(), from->get_transform(), {1, 1, 0});
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.y, 1);

    // A quarter turn about z: a 2 x 1 box becomes 1 x 2 in world space, centred on the image of its
    // centre.
    oe::Transform* turned = NewObject("turned")->get_transform();
    turned->set_position(Vector3{10, 0, 0});
    turned->set_rotation(Quaternion{0, 0, 0.70710677f, 0.70710677f});
    // The turn takes the centre (1, 0, 0) to (0, 1, 0), and the position then moves it to (10, 1,
    // 0).
    const Bounds world = TransformUtil::BoundsToWorld(turned, Bounds::Make({1, 0, 0}, {2, 1, 0}));
    EXPECT_NEAR(world.GetCenter().x, 10, 1e-5);
    EXPECT_NEAR(world.GetCenter().y, 1, 1e-5);
    EXPECT_NEAR(world.GetSize().x, 1, 1e-5);
    EXPECT_NEAR(world.GetSize().y, 2, 1e-5);
    // At a quarter turn the axis-aligned box fits exactly, so the way back restores the 2 x 1
    // size. At a slanted angle each conversion would enlarge the box.
    const Bounds back = TransformUtil::BoundsToLocal(turned, world);
    EXPECT_NEAR(back.GetCenter().x, 1, 1e-5);
    EXPECT_NEAR(back.GetSize().x, 2, 1e-5);
    EXPECT_NEAR(back.GetSize().y, 1, 1e-5);
}

// The resources' load-all as a stand-in: the objects the test put under a path.
std::vector<OrvixEngine::Object*> s_Assets;
// Ignores the path and the type, so whatever is asked for, the result is a new array with the
// current contents of s_Assets. The signature must match the engine call by hand, because
// registering it as a plain pointer drops its type.
ManagedArray<OrvixEngine::Object*>* LoadAll(KestromString*, ManagedSystemType*)
{
    ManagedArray<OrvixEngine::Object*>* array = ManagedArray<OrvixEngine::Object*>::New(s_Assets.size());
    for (size_t i = 0; i < s_Assets.size(); ++i)
        array->Elements()[i] = s_Assets[i];
    return array;
}

class NameIndexTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        RegisterInternalCall("OrvixEngine.Resources::LoadAll", reinterpret_cast<const void*>(&LoadAll));
        InternalCallSlot::ForgetAllResolved();
    }
    void TearDown() override
    {
        // The vector outlives the fixture; left filled, it would hand this test's objects to the
        // next one.
        s_Assets.clear();
        GameWorld::TearDown();
    }
};

TEST_F(NameIndexTest, AssetsByTheirNamesAndAMissingNameFails)
{
    s_Assets = {NewObject("first"), NewObject("second")};
    NameIndex* index = NameIndex::Of<oe::GameObject>(Name("things"));
    EXPECT_EQ(index->Get(Name("second")), s_Assets[1]);
    EXPECT_EQ(index->GetAs<oe::GameObject>(Name("first")), s_Assets[0]);
    // A missing name raises an exception instead of giving null, so callers can't probe for a name
    // with Get.
    EXPECT_EQ(CatchRaised([&] { index->Get(Name("third")); }).className, "IndexOutOfRangeException");
}
} // namespace

// The managed clip's internal calls on a managed clip class of our own: the native clip made for a
// clip a script constructs, and the length through a live, null or destroyed clip.
#include <gtest/gtest.h>

#include "Modules/Animation/Clip/AnimationClipBindings.h"
#include "Modules/Animation/Clip/Tests/AnimationClipTestSupport.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromRuntime.h"

namespace
{
// Drives the clip's internal calls as a script would, with managed objects of a small class chain
// defined here: Object, Motion, AnimationClip. The fixture adds the GC handle backend to the
// common clip fixture. The tests then follow the link between a managed object and its native clip
// from creation, through lookup of the calls by name, to destruction.
KestromClass* ManagedClipClass()
{
    static KestromClass* klass = []
    {
        KestromImage* image = KestromDefineImage("AnimationClipBindingsTests.dll");
        KestromClass* object = KestromDefineClass(image, "OrvixEngine", "Object", nullptr);
        // The pointer field is declared on the root class, so the clip class inherits it through
        // Motion.
        KestromAddField(object, "m_CachedPtr", &KestromCorlib().intPtrClass->type, 0x3);
        KestromClass* motion = KestromDefineClass(image, "OrvixEngine", "Motion", object);
        return KestromDefineClass(image, "OrvixEngine", "AnimationClip", motion);
    }();
    return klass;
}

class AnimationClipBindingsTest : public AnimationClipTest
{
protected:
    void SetUp() override
    {
        AnimationClipTest::SetUp();
        InstallScriptingGCHandleBackend();
    }
    // The backend is removed last, so it is still installed while the base fixture tears down.
    void TearDown() override
    {
        AnimationClipTest::TearDown();
        RemoveScriptingGCHandleBackend();
    }
    // Counts clips through the object system, so a test can notice a clip that no managed object
    // points to.
    static size_t ClipCount()
    {
        dynamic_array<Object*> clips(kMemTempAlloc);
        Object::FindObjectsOfType(AnimationClip::GetClassTypeRecord(), clips, false);
        return clips.size();
    }
};
} // namespace

TEST_F(AnimationClipBindingsTest, ConstructingAManagedClipMakesItsNativeClip)
{
    KestromObject* managed = CreateScriptingObject(ManagedClipClass());
    ASSERT_NE(managed, nullptr);
    AnimationClip_CUSTOM_Internal_CreateAnimationClip(managed);
    AnimationClip* clip = dynamic_object_cast<AnimationClip>(GetCachedPtrFromScriptingObject(managed));
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->GetInstanceID(), 0);
    EXPECT_EQ(Object::IDToPointer(clip->GetInstanceID()), clip);
    // The link is checked both ways: managed to native above, native back to managed here.
    EXPECT_EQ(clip->GetCachedManagedWrapper(), managed);
    // A clip without curves or events spans [0, 1].
    EXPECT_EQ(AnimationClip_Get_Custom_PropLength(managed), 1.0f);

    // A managed clip that has its native clip, or none at all, makes nothing.
    const size_t made = ClipCount();
    AnimationClip_CUSTOM_Internal_CreateAnimationClip(managed);
    AnimationClip_CUSTOM_Internal_CreateAnimationClip(nullptr);
    EXPECT_EQ(ClipCount(), made);
    // The count alone would miss a clip that was destroyed and replaced; the unchanged pointer
    // rules that out.
    EXPECT_EQ(GetCachedPtrFromScriptingObject(managed), clip);
}

TEST_F(AnimationClipBindingsTest, TheCallsRegisterUnderTheManagedClipsNames)
{
    RegisterAnimationClipBindings();
    ScriptingRuntime::RegisterInternalCalls();
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.AnimationClip::Internal_CreateAnimationClip"),
              reinterpret_cast<const void*>(&AnimationClip_CUSTOM_Internal_CreateAnimationClip));
    // Comparing addresses, not just presence, also catches two calls registered under each other's
    // names.
    EXPECT_EQ(RuntimeLookupInternalCall("OrvixEngine.AnimationClip::get_length"),
              reinterpret_cast<const void*>(&AnimationClip_Get_Custom_PropLength));
}

TEST_F(AnimationClipBindingsTest, TheLengthOfANullOrDestroyedClipRaises)
{
    KestromObject* managed = CreateScriptingObject(ManagedClipClass());
    AnimationClip_CUSTOM_Internal_CreateAnimationClip(managed);
    // This object exists but was never given a native clip, which is a different case from a null
    // object.
    KestromObject* noClip = CreateScriptingObject(ManagedClipClass());
    for (KestromObject* self : {static_cast<KestromObject*>(nullptr), noClip})
    {
        const RaisedException raised = CatchRaised([&] { AnimationClip_Get_Custom_PropLength(self); });
        EXPECT_EQ(raised.className, "NullReferenceException");
    }
    // The third case: the managed object outlives its native clip, and asking it for the length
    // must raise instead of reaching freed memory.
    DestroyAndFreeObject(GetCachedPtrFromScriptingObject(managed));
    EXPECT_EQ(CatchRaised([&] { AnimationClip_Get_Custom_PropLength(managed); }).className, "NullReferenceException");
}

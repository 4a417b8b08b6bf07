// The playable handles' managed logic: the null handles' versions, equality by pointer and version
// (the null handle differs from a null pointer at version 0), Equals of a boxed value of the exact
// type only, the hash, and validity asked of the engine (recorded here).
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Mono/ManagedApi/CoreModule/PlayableAsset.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace
{
using OrvixEngine::Playables::Playable;
using OrvixEngine::Playables::PlayableHandle;
using OrvixEngine::Playables::PlayableOutputHandle;

// A boxed value of the class, as "(object)value" makes it.
template <class T> KestromObject* Box(KestromClass* klass, const T& value)
{
    // The value goes directly behind the object header. T has to be the native layout of klass,
    // because the cast below checks nothing.
    KestromObject* box = KestromAllocateObject(klass);
    *reinterpret_cast<T*>(reinterpret_cast<char*>(box) + kKestromObjectHeaderSize) = value;
    return box;
}

// The engine's answer: valid for the one node the test calls live, at version 3.
int s_LiveNode = 0;
bool RecordIsValid(PlayableHandle* handle)
{
    return handle->m_Handle == &s_LiveNode && handle->m_Version == 3;
}

TEST(PlayablesTest, HandlesCompareByPointerAndVersionAndNullIsVersionTen)
{
    EXPECT_EQ(PlayableHandle::get_Null().m_Version, 10);
    EXPECT_EQ(PlayableOutputHandle::get_Null().m_Version, 2147483647);
    // Both handles hold a null pointer, so only the versions, 10 against 0, tell them apart.
    const PlayableHandle zero{nullptr, 0};
    EXPECT_FALSE(PlayableHandle::op_Equality(PlayableHandle::get_Null(), zero));
    EXPECT_TRUE(PlayableHandle::op_Inequality(PlayableHandle::get_Null(), zero));
    const PlayableHandle live{&s_LiveNode, 3};
    // The right side is built anew, so the handles are equal by content; the next check changes
    // the version alone, from 3 to 4.
    EXPECT_TRUE(PlayableHandle::op_Equality(live, PlayableHandle{&s_LiveNode, 3}));
    EXPECT_FALSE(PlayableHandle::op_Equality(live, PlayableHandle{&s_LiveNode, 4}));
    EXPECT_TRUE(Playable::get_Null().Equals(Playable{PlayableHandle::get_Null()}));
    EXPECT_FALSE(Playable{live}.Equals(Playable::get_Null()));

    PlayableHandle copy = live;
    EXPECT_TRUE(live.Equals(Box(PlayableHandle::ManagedClass(), copy)));
    EXPECT_FALSE(live.Equals(nullptr));
    // A value of an unrelated class, holding the same number as the live handle's version.
    OrvixEngine::PropertyName other{3};
    EXPECT_FALSE(live.Equals(Box(OrvixEngine::PropertyName::ManagedClass(), other)));
    // Pointer and version are the same as in the boxed PlayableHandle, so the class of the box is
    // all that can make the first Equals false.
    PlayableOutputHandle output{&s_LiveNode, 3};
    EXPECT_FALSE(output.Equals(Box(PlayableHandle::ManagedClass(), copy))) << "another exact type";
    EXPECT_TRUE(output.Equals(Box(PlayableOutputHandle::ManagedClass(), output)));

    // The pointer's hash (its halves combined) XOR the version's.
    const uint64_t bits = reinterpret_cast<uintptr_t>(&s_LiveNode);
    // With the address 0x00007F0012345678 the halves give 0x12345678 ^ 0x00007F00 = 0x12342978,
    // and the version 3 makes it 0x1234297B.
    EXPECT_EQ(live.GetHashCode(), int32_t(uint32_t(bits) ^ uint32_t(bits >> 32)) ^ 3);
    // A null pointer adds nothing to the hash, which leaves the version, 10.
    EXPECT_EQ(PlayableHandle::get_Null().GetHashCode(), 10);
}

TEST(PlayablesTest, ValidityIsTheEnginesAnswerForTheHandle)
{
    RegisterInternalCall("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
                         reinterpret_cast<const void*>(&RecordIsValid));
    // The outer parentheses keep the macro from taking the comma inside the braces for one between
    // its arguments.
    EXPECT_TRUE((PlayableHandle{&s_LiveNode, 3}).IsValid());
    EXPECT_FALSE((PlayableHandle{&s_LiveNode, 2}).IsValid());
    EXPECT_FALSE(PlayableHandle::get_Null().IsValid());
}
} // namespace

namespace
{
using OrvixEngine::GameObject;
using OrvixEngine::Playables::PlayableAsset;
using OrvixEngine::Playables::PlayableBehaviour;
using OrvixEngine::Playables::PlayableGraph;

KestromImage* AssetTestImage()
{
    return KestromDefineImage("Assembly-PlayableAssetTests.dll");
}

// Only the addresses of these three matter: they serve as native pointers that are non-null and
// distinct, and their values are not read.
int s_AssetNative = 0;
int s_Graph = 0;
int s_Node = 0;
GameObject* s_SeenOwner = nullptr;
PlayableGraph s_SeenGraph{};

// A script's asset: its playable is the test's node at version 3; it lasts 2.5 seconds.
struct TimedAsset : PlayableAsset
{
    Playable CreatePlayable(PlayableGraph graph, GameObject* owner)
    {
        s_SeenGraph = graph;
        s_SeenOwner = owner;
        return Playable{PlayableHandle{&s_Node, 3}};
    }
    double get_duration() { return 2.5; }
    // The class is defined on the first call and the same pointer returned afterwards. Each
    // Overriding follows the method it belongs to, so the base asset's virtual calls arrive at
    // these two.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<TimedAsset>(AssetTestImage(), "", "TimedAsset", ManagedClassOf<PlayableAsset>())
                .Method<&TimedAsset::CreatePlayable>("CreatePlayable", kKestromMethodVirtual)
                .Overriding()
                .Method<&TimedAsset::get_duration>("get_duration", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
};

// An asset that keeps the default duration.
struct PlainAsset : TimedAsset
{
    // The C++ base is TimedAsset, to borrow CreatePlayable, but the managed parent is
    // PlayableAsset and get_duration is not registered. A managed call therefore finds the default
    // duration and not 2.5.
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<PlainAsset>(AssetTestImage(), "", "PlainAsset", ManagedClassOf<PlayableAsset>())
                .Method<&TimedAsset::CreatePlayable>("CreatePlayable", kKestromMethodVirtual)
                .Overriding()
                .Done();
        return s_Class;
    }
};

template <class T> PlayableAsset* NewAsset(bool alive)
{
    auto* asset = static_cast<PlayableAsset*>(KestromAllocateObject(T::ManagedClass()));
    // A null native pointer on an existing managed object is what a destroyed asset looks like,
    // which is a different case from a null reference.
    asset->m_CachedPointer = alive ? reinterpret_cast<::Object*>(&s_AssetNative) : nullptr;
    return asset;
}

// What the engine reads back at the address: the pointer, then the 32-bit version.
struct WrittenHandle
{
    void* pointer;
    int32_t version;
    // On a 64-bit build the pointer and the version end at byte 12. Copying a handle padded to 16
    // bytes would overwrite this field.
    int32_t untouched;
};

TEST(PlayableAssetTest, TheEngineGetsTheAssetsPlayableOrTheNullOneForANullOrDestroyedAsset)
{
    auto* owner = reinterpret_cast<GameObject*>(KestromAllocateObject(ManagedClassOf<GameObject>()));
    const PlayableGraph graph{&s_Graph, 7};
    const struct
    {
        const char* what;
        PlayableAsset* asset;
        void* pointer;
        int32_t version;
    } cases[] = {
        {"a live asset", NewAsset<TimedAsset>(true), &s_Node, 3},
        {"a destroyed asset", NewAsset<TimedAsset>(false), nullptr, 10},
        {"no asset", nullptr, nullptr, 10},
    };
    for (const auto& c : cases)
    {
        // Cleared for each row, so an owner seen afterwards shows that this row's asset was asked.
        s_SeenOwner = nullptr;
        // The starting pointer 1 and version -1 match no row, so the null handle's values must
        // really be written for the rows without a live asset.
        WrittenHandle written{reinterpret_cast<void*>(1), -1, 12345};
        PlayableAsset::Internal_CreatePlayable(c.asset, graph, owner, reinterpret_cast<intptr_t>(&written));
        EXPECT_EQ(written.pointer, c.pointer) << c.what;
        EXPECT_EQ(written.version, c.version) << c.what;
        EXPECT_EQ(written.untouched, 12345) << c.what << ": twelve bytes are written";
        // A non-null expected pointer marks the live row. For the other two CreatePlayable must
        // not run, and the owner stays null.
        EXPECT_EQ(s_SeenOwner, c.pointer != nullptr ? owner : nullptr) << c.what;
    }
    // The graph is not cleared between rows, so this is what the live asset received in the first
    // one.
    EXPECT_EQ(s_SeenGraph.m_Handle, &s_Graph);
    EXPECT_EQ(s_SeenGraph.m_Version, 7);
}

TEST(PlayableAssetTest, TheDurationIsTheAssetsOwnElsePositiveInfinity)
{
    double duration = 0.0;
    PlayableAsset::Internal_GetPlayableAssetDuration(NewAsset<TimedAsset>(true), reinterpret_cast<intptr_t>(&duration));
    EXPECT_EQ(duration, 2.5);
    // The variable still holds 2.5 from the call before, so infinity here shows that the default
    // was written too.
    PlayableAsset::Internal_GetPlayableAssetDuration(NewAsset<PlainAsset>(true), reinterpret_cast<intptr_t>(&duration));
    EXPECT_TRUE(std::isinf(duration) && duration > 0.0);
}

// Has one plain value and one reference, the two kinds of field a member-wise copy has to carry
// over. Both are registered with the class by their member pointers.
struct CountingBehaviour : PlayableBehaviour
{
    int32_t m_Count;
    KestromObject* m_Target;
    static KestromClass* ManagedClass()
    {
        static KestromClass* s_Class =
            ManagedClassDefinition<CountingBehaviour>(AssetTestImage(), "", "CountingBehaviour",
                                                      ManagedClassOf<PlayableBehaviour>())
                .Field<&CountingBehaviour::m_Count>("m_Count")
                .Field<&CountingBehaviour::m_Target>("m_Target")
                .Done();
        return s_Class;
    }
};

TEST(PlayableBehaviourTest, CloneCopiesEveryFieldIntoANewObjectOfTheSameClass)
{
    auto* original = static_cast<CountingBehaviour*>(KestromAllocateObject(CountingBehaviour::ManagedClass()));
    original->m_Count = 4;
    // The object refers to itself, so a deep copy would be visible: its target would be something
    // other than the original.
    original->m_Target = original;
    auto* copy = static_cast<CountingBehaviour*>(original->Clone());
    // Stops the test here, because the checks below would hold trivially if Clone returned the
    // original.
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->klass, CountingBehaviour::ManagedClass());
    EXPECT_EQ(copy->m_Count, 4);
    // Member-wise: the reference is copied, not the object it names.
    EXPECT_EQ(copy->m_Target, original);
}
} // namespace

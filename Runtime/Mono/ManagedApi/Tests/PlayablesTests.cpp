// The playable handles' managed logic: the null handles' versions, equality by pointer and version
// (the null handle differs from a null pointer at version 0), Equals of a boxed value of the exact
// type only, the hash, and validity asked of the engine (recorded here).
#include <gtest/gtest.h>

#include "Runtime/Mono/ManagedApi/CoreModule/Playables.h"
#include "Runtime/Mono/ManagedApi/CoreModule/PropertyName.h"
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
    const PlayableHandle zero{nullptr, 0};
    EXPECT_FALSE(PlayableHandle::op_Equality(PlayableHandle::get_Null(), zero));
    EXPECT_TRUE(PlayableHandle::op_Inequality(PlayableHandle::get_Null(), zero));
    const PlayableHandle live{&s_LiveNode, 3};
    EXPECT_TRUE(PlayableHandle::op_Equality(live, PlayableHandle{&s_LiveNode, 3}));
    EXPECT_FALSE(PlayableHandle::op_Equality(live, PlayableHandle{&s_LiveNode, 4}));
    EXPECT_TRUE(Playable::get_Null().Equals(Playable{PlayableHandle::get_Null()}));
    EXPECT_FALSE(Playable{live}.Equals(Playable::get_Null()));

    PlayableHandle copy = live;
    EXPECT_TRUE(live.Equals(Box(PlayableHandle::ManagedClass(), copy)));
    EXPECT_FALSE(live.Equals(nullptr));
    OrvixEngine::PropertyName other{3};
    EXPECT_FALSE(live.Equals(Box(OrvixEngine::PropertyName::ManagedClass(), other)));
    PlayableOutputHandle output{&s_LiveNode, 3};
    EXPECT_FALSE(output.Equals(Box(PlayableHandle::ManagedClass(), copy))) << "another exact type";
    EXPECT_TRUE(output.Equals(Box(PlayableOutputHandle::ManagedClass(), output)));

    // The pointer's hash (its halves combined) XOR the version's.
    const uint64_t bits = reinterpret_cast<uintptr_t>(&s_LiveNode);
    EXPECT_EQ(live.GetHashCode(), int32_t(uint32_t(bits) ^ uint32_t(bits >> 32)) ^ 3);
    EXPECT_EQ(PlayableHandle::get_Null().GetHashCode(), 10);
}

TEST(PlayablesTest, ValidityIsTheEnginesAnswerForTheHandle)
{
    RegisterInternalCall("OrvixEngine.Playables.PlayableHandle::INTERNAL_CALL_IsValidInternal",
                         reinterpret_cast<const void*>(&RecordIsValid));
    EXPECT_TRUE((PlayableHandle{&s_LiveNode, 3}).IsValid());
    EXPECT_FALSE((PlayableHandle{&s_LiveNode, 2}).IsValid());
    EXPECT_FALSE(PlayableHandle::get_Null().IsValid());
}
} // namespace

#pragma once
// Tests: small record classes of their own image, for the package's walks.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct TestLeaf : KestromObject
{
    KestromString* Name;
    int32_t Count;
    static KestromClass* ManagedClass();
    static TestLeaf* New(const char* name, int32_t count);
    // Counts the leaves the constructor made (of every leaf class).
    void Construct();
    static inline int32_t s_Constructed = 0;
};

struct TestDerivedLeaf : TestLeaf
{
    float Weight;
    static KestromClass* ManagedClass();
};

// Not allowed for type names: a text naming it is refused.
struct TestHiddenLeaf : TestLeaf
{
    static KestromClass* ManagedClass();
};

struct TestTree : KestromObject
{
    KestromString* Title;
    OrvixEngine::Vector3 Point;
    ManagedList<TestLeaf>* Leaves;
    ManagedDictionary<int32_t, KestromString*>* Labels;
    double Ratio;
    bool Flag;
    int64_t Big;
    // Not public: never written.
    int32_t m_Hidden;
    static KestromClass* ManagedClass();
    void Construct();
};

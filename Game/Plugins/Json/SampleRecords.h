#pragma once
// The plain record classes the JSON checks write and read back (image "GamePlugins.dll"). Each is
// allowed for the JSON package's type names, so a text may name these classes and no others.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

struct SampleChildRecord : KestromObject
{
    KestromString* Id;
    int32_t Number;
    OrvixEngine::Vector3 Point;
    static KestromClass* ManagedClass();
    static SampleChildRecord* New();
};

struct SampleDataRecord : KestromObject
{
    KestromString* Id;
    int32_t Number;
    OrvixEngine::Vector3 Point;
    static KestromClass* ManagedClass();
    static SampleDataRecord* New();
};

struct SampleContainerRecord : SampleDataRecord
{
    ManagedList<SampleChildRecord>* Children;
    ManagedDictionary<int32_t, SampleChildRecord*>* ChildrenByIndex;
    static KestromClass* ManagedClass();
    static SampleContainerRecord* New();
};

struct SampleDefaultsRecord : KestromObject
{
    KestromString* FirstText;
    int32_t Number;
    KestromString* SecondText;
    static KestromClass* ManagedClass();
    void Construct();
};

struct SampleItem : KestromObject
{
    int32_t Number;
    float Ratio;
    KestromString* Name;
    ManagedValueList<int32_t>* Values;
    int32_t Kind;
    static KestromClass* ManagedClass();
    static SampleItem* New();
};

struct SampleNamedItem : SampleItem
{
    KestromString* Label;
    static KestromClass* ManagedClass();
    static SampleNamedItem* New();
};

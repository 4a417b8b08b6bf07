#pragma once
// SampleRecord, the one class of the small assembly "SampleClassLibrary.dll": a text and a
// dictionary of numbered entry texts, made empty by its constructor.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDictionary.h"

KestromImage* SampleClassLibraryImage();

struct SampleRecord : KestromObject
{
    KestromString* Text;
    ManagedDictionary<int32_t, KestromString*>* Entries;

    static KestromClass* ManagedClass();
    static SampleRecord* New();
    void Construct();
};

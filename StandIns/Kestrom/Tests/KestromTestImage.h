#pragma once
// A small image of test classes for the runtime's own tests, and the helpers
// that keep managed pointers out of sight of the collector.
#include <cstdint>

#include "StandIns/Kestrom/KestromMetadata.h"

struct KestromTestImage
{
    KestromImage* image;
    KestromClass* animal;  // Animal: int m_Legs; virtual int Speak(); .ctor sets 4 legs
    KestromClass* dog;     // Dog : Animal, overrides Speak
    KestromClass* counter; // static void Add(int), static int Twice(int), static void Fail(string)
    KestromClass* holder;  // Holder: object m_Other
    KestromMethod* speak;
    KestromMethod* add;
    KestromMethod* twice;
    KestromMethod* fail;
    KestromMethod* dispose; // Dog implements IDisposable
};

const KestromTestImage& GetKestromTestImage();
int32_t GetKestromTestCounter();

// An address the conservative collector does not read as a pointer.
inline uintptr_t HideAddress(const void* pointer)
{
    return ~reinterpret_cast<uintptr_t>(pointer);
}
inline void* RevealAddress(uintptr_t hidden)
{
    return reinterpret_cast<void*>(~hidden);
}
// Overwrites a stretch of the stack so no stale copy of a pointer survives there.
void ScrubStack();

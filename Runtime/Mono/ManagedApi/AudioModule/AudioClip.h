#pragma once
// OrvixEngine.AudioClip: its length and ambisonic flag, and the two script callbacks through which
// the engine asks a clip fed by script for samples and tells it where playback moved.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

namespace OrvixEngine
{
struct AudioClip : Object
{
    // A PCMReaderCallback (fills a float array) or null.
    KestromObject* m_PCMReaderCallback;
    // A PCMSetPositionCallback (takes a sample position) or null.
    KestromObject* m_PCMSetPositionCallback;

    static KestromClass* ManagedClass();
    static KestromClass* PCMReaderCallbackClass();
    static KestromClass* PCMSetPositionCallbackClass();

    float get_length();
    bool get_ambisonic();

    // Called by the engine by name; without a callback the call does nothing.
    void InvokePCMReaderCallback_Internal(ManagedArray<float>* data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);
};
} // namespace OrvixEngine

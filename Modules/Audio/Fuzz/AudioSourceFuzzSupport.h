#pragma once
// What the audio source fuzzer and its seed writer share: the input's layout, the records of the
// older versions the type-tree reader converts, and a registry with the source's classes.
//   mode byte: 0 the binary reader; 1 the type-tree reader over the current record; 2 the same tree
//   marked version 2 (absolute curve times); 3 the version-1 record (legacy rolloff);
//   then the stored record.
#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"

class AudioSource;

constexpr uint8_t kAudioSourceFuzzBinary = 0;
constexpr uint8_t kAudioSourceFuzzCurrent = 1;
constexpr uint8_t kAudioSourceFuzzVersion2 = 2;
constexpr uint8_t kAudioSourceFuzzVersion1 = 3;

// The version-1 record: the behaviour's fields, then the legacy layout.
struct StoredAudioSourceVersion1
{
    PPtr<Object> gameObject;
    uint8_t enabled = 1;
    PPtr<Object> clip;
    bool playOnAwake = true;
    float volume = 1.0f;
    float pitch = 1.0f;
    float minVolume = 0.0f;
    float maxVolume = 1.0f;
    float rolloffFactor = 0.1f;
    bool loop = false;
    static const char* GetTypeString() { return "AudioSource"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(clip, "m_audioClip");
        transfer.Transfer(playOnAwake, "m_PlayOnAwake");
        transfer.Align();
        transfer.Transfer(volume, "m_Volume");
        transfer.Transfer(pitch, "m_Pitch");
        transfer.Transfer(minVolume, "m_MinVolume");
        transfer.Transfer(maxVolume, "m_MaxVolume");
        transfer.Transfer(rolloffFactor, "m_RolloffFactor");
        transfer.Transfer(loop, "Loop");
    }
};

// The registry with the behaviour and audio classes, made once per process.
void StartAudioSourceFuzzRegistry();
AudioSource* NewFuzzAudioSource();

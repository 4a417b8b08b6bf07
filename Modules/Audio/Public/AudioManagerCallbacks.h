#pragma once
// What the audio manager hands the sound kit: its memory callbacks (the engine's memory manager, a
// label by kind of allocation), its file callbacks (every file through the virtual file system) and
// the rolloff callback that answers a channel's distance attenuation.
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "StandIns/SoundKit/SoundKit.h"

void InstallAudioMemoryCallbacks();
void InstallAudioFileCallbacks(FMOD::System* system);
float AudioChannelRolloffCallback(FMOD_CHANNEL* channel, float distance);

// The memory label of a kit allocation of `type` (FMOD_MEMORY_TYPE's low 16 bits).
MemoryLabel AudioKitMemoryLabel(FMOD_MEMORY_TYPE type);

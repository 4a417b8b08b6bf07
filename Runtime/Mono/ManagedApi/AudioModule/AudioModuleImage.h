#pragma once
// The audio module's image "OrvixEngine.AudioModule.dll": clips, sources and the listener, the
// settings with the engine's entry points, the extension registry and the audio playables.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kAudioModuleImage = "OrvixEngine.AudioModule.dll";

KestromImage* AudioModuleImage();

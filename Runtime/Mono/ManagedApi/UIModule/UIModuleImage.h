#pragma once
// The canvas module's image "OrvixEngine.UIModule.dll": canvases and canvas groups, canvas
// renderers with their vertex record, the rect transform utility and the UI profiler hooks.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kUIModuleImage = "OrvixEngine.UIModule.dll";

KestromImage* UIModuleImage();

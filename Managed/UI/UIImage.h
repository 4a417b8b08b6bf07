#pragma once
// The UI package's assembly, "OrvixEngine.UI.dll": the event system, its input modules and
// raycasters, and the UI components built on them.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kUIImage = "OrvixEngine.UI.dll";

KestromImage* UIImage();

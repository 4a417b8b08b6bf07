#pragma once
// The images of the engine's managed API: "OrvixEngine.CoreModule.dll", which holds the core
// classes, and "OrvixEngine.dll", the empty engine assembly the scripting manager lists first and
// whose lookups fall through to the module images.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kCoreModuleImage = "OrvixEngine.CoreModule.dll";
static const char* const kEngineImage = "OrvixEngine.dll";

KestromImage* CoreModuleImage();

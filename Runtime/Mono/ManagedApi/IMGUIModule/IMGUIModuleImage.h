#pragma once
// The immediate-mode GUI's image "OrvixEngine.IMGUIModule.dll": events, styles, contents and skins,
// the GUI entry points the engine calls around OnGUI, and the automatic layout tree.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kIMGUIModuleImage = "OrvixEngine.IMGUIModule.dll";

KestromImage* IMGUIModuleImage();

#pragma once
// The demo game's assembly, "Assembly-Demo.dll": the scripts the demo's scenes use.
#include "StandIns/Kestrom/KestromMetadata.h"

static const char* const kDemoImage = "Assembly-Demo.dll";

KestromImage* DemoImage();

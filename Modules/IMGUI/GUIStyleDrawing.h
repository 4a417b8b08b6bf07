#pragma once
// The GUI styles' drawing on the current device: backgrounds and images through the GUI texture
// drawing (nine-part border, the texture-clip material), text meshes through the text-clip material
// at their anchor inside the text rectangle. The module installs them; tests may install others.
#include "Modules/IMGUI/GUIStyle.h"

GUIStyleDrawHooks GetGUIStyleDeviceDrawHooks();

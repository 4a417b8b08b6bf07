#pragma once
// The managed legacy GUI API's internal calls: the GUI layer's hit test and the GUI texture's
// texture and colour, set and read. Each finds the native component behind its wrapper; a null or dead wrapper
// raises the managed null-reference exception.
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Mono/ScriptingTypes.h"

class ModuleRegistrar;

// The element under the screen position (pixels; z is not used), as its wrapper; null when none.
ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f* screenPosition);
// A wrapper of anything but a texture (or null) clears the texture.
void GUITexture_Set_Custom_PropTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture);
void GUITexture_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBA* value);
void GUITexture_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBA* value);
// The texture's wrapper, or null without one.
ScriptingObjectPtr GUITexture_Get_Custom_PropTexture(ScriptingObjectPtr self);

void RegisterGUIInternalCalls();
void RegisterGUIBindingsModule(ModuleRegistrar& registrar);

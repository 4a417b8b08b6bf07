#pragma once
// The managed material API's internal calls, registered under their managed names when the engine
// registers its internal calls.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Property arguments are the managed side's property IDs (FastPropertyName indices).
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self);
int32_t Material_Get_Custom_PropPassCount(ScriptingObjectPtr self);
bool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass);
void Material_CUSTOM_SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value);
void Material_CUSTOM_SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value);
void Material_CUSTOM_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int32_t nameID, const ColorRGBA* color);
void Material_CUSTOM_INTERNAL_CALL_GetColorImpl(ScriptingObjectPtr self, int32_t nameID, ColorRGBA* value);
void Material_CUSTOM_SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture);
ScriptingObjectPtr Material_CUSTOM_GetTextureImpl(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObjectPtr self, int32_t nameID,
                                                                Vector4f* value);
void Material_CUSTOM_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObjectPtr self, int32_t nameID, const Vector2f* scale);
bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword);
void Material_CUSTOM_DisableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword);

// The channel assignment of the last pass a script made current (Material.SetPass), for immediate
// drawing; -1 before any, after a failed one, or once that pass's shader is gone.
int32_t GetScriptPassChannels();

void RegisterMaterialInternalCalls();
// Adds RegisterMaterialInternalCalls to the engine's internal-call registrations (once).
void RegisterMaterialBindings();

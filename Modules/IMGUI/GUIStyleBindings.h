#pragma once
// Native sides of the managed GUIStyle, GUIStyleState and GUIContent, and the label call. A managed
// style or state keeps its native record in its first field.
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Fills the one shared content record from a managed GUIContent; a null one warns and is empty.
const NativeGUIContent& ConvertGUIContent(ScriptingObjectPtr content);
void RegisterGUIStyleInternalCalls();

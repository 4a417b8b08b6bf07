#pragma once
// The GUI entry points: GUIUtility (what the engine calls around each OnGUI: begin, end, the end
// after an exception, the hooks), GUI (the skin in force during OnGUI, labels, window functions),
// GUITargetAttribute (the displays an OnGUI draws on) and GUIExitException (leaves a pass early).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIContent.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUISkin.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
// System.Exception's fields, which it adds nothing to.
struct GUIExitException : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass();
    static GUIExitException* New();
};
static_assert(sizeof(GUIExitException) == kKestromExceptionSize, "laid out as System.Exception");

struct GUITargetAttribute : KestromObject
{
    int32_t displayMask;

    static KestromClass* ManagedClass();
    static GUITargetAttribute* New(int32_t displayMask);
    // -1 when the method, its attributes or a GUITargetAttribute among them is missing.
    static int32_t GetGUITargetAttrValue(ManagedSystemType* klass, KestromString* method);
};

struct GUIUtility
{
    static KestromClass* ManagedClass();
    // The hooks' delegate types: capture (no arguments), process event (instance ID, native event ->
    // bool), end container from exception (exception -> bool).
    static KestromClass* CaptureHookClass();
    static KestromClass* ProcessEventHookClass();
    static KestromClass* ExceptionHookClass();

    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(KestromObject* exception);
    static bool EndContainerGUIFromException(KestromObject* exception);
    static bool ShouldRethrowException(KestromObject* exception);
    static bool IsExitGUIException(KestromObject* exception);
    static bool ProcessEvent(int32_t instanceID, void* nativeEventPtr);
    static void TakeCapture();
    static void RemoveCapture();
    static void CheckOnGUI();
    static GUISkin* GetDefaultSkin();
    static float get_pixelsPerPoint();
    static KestromString* get_systemCopyBuffer();
    static void set_systemCopyBuffer(KestromString* value);
    static GUISkin* Internal_GetDefaultSkin(int32_t skinMode);
    static void Internal_ExitGUI();
    static int32_t Internal_GetGUIDepth();

    // The hook statics, null unless a caller sets them.
    static KestromObject*& TakeCaptureHook();
    static KestromObject*& ReleaseCaptureHook();
    static KestromObject*& ProcessEventHook();
    static KestromObject*& EndContainerGUIFromExceptionHook();
};

struct GUI
{
    static KestromClass* ManagedClass();
    // GUI.WindowFunction: takes the window ID.
    static KestromClass* WindowFunctionClass();

    static GUISkin* get_skin();
    static void set_skin(GUISkin* value);
    static void set_changed(bool value);
    static void Label(Rect position, KestromString* text, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static void DoLabel(Rect position, GUIContent* content, void* style);
    static void CallWindowDelegate(KestromObject* function, int32_t id, int32_t instanceID, GUISkin* skin,
                                   int32_t forceRect, float width, float height, GUIStyle* style);

    // The skin setter without the OnGUI check: null (or destroyed) takes the default skin.
    static void DoSetSkin(GUISkin* newSkin);
};
} // namespace OrvixEngine

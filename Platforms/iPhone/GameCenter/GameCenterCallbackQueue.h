#pragma once
// Calls into the managed GameCenterPlatform class by method name: at once from any thread, or queued
// and delivered on the main thread by the player loop's Game Center step, one per frame, in order.
#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingArguments.h"

// Attaches the calling thread, finds the static method and invokes it; exceptions are logged.
void InvokeGameCenterPlatformMethod(const char* methodName, ScriptingArguments& arguments);

// The callback object is held by a strong handle until delivery and passed as the first argument.
void QueueGameCenterCallback(const char* methodName, int32_t value, const char* text);
void QueueGameCenterCallback(const char* methodName, int32_t value);
void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback);
void QueueGameCenterCallback(const char* methodName, ScriptingObjectPtr callback, int32_t value);

// The Game Center step: delivers the oldest queued callback, if any.
void DispatchPendingGameCenterCallback();
size_t GetPendingGameCenterCallbackCount();

// Tests watch the managed calls here instead of a managed runtime; null restores the runtime's.
typedef void (*GameCenterMethodInvoker)(const char* methodName, ScriptingArguments& arguments);
GameCenterMethodInvoker SetGameCenterMethodInvoker(GameCenterMethodInvoker invoker);
// Tests: drops every queued callback with its handle.
void ClearGameCenterCallbackQueue();

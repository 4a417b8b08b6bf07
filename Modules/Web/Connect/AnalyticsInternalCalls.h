/*
 * Declares the native side of the calls through which managed scripts build a custom analytics
 * event and send it. A managed event object is paired with its native event by the create call and
 * filled by the Add calls. The handler object then sends it, or sends an event that has just a
 * name. Create comes before the other calls on an object and destroy comes last, since they work
 * on the native object the wrapper holds.
 */
#pragma once
// The internal calls of the managed analytics classes: CustomEventData (a UserCustomEvent it owns)
// and OrvixAnalyticsHandler (a counted reference to the analytics object). Each wrapper keeps its
// native object in its first field.
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

void CustomEventData_InternalCreate(ScriptingObjectPtr self, ScriptingStringPtr name);
void CustomEventData_InternalDestroy(ScriptingObjectPtr self);
// The Add functions carry the value type in their names instead of being overloads. Floating-point
// values go through the double form.
bool CustomEventData_AddString(ScriptingObjectPtr self, ScriptingStringPtr key, ScriptingStringPtr value);
bool CustomEventData_AddBool(ScriptingObjectPtr self, ScriptingStringPtr key, bool value);
bool CustomEventData_AddChar(ScriptingObjectPtr self, ScriptingStringPtr key, char16_t value);
bool CustomEventData_AddByte(ScriptingObjectPtr self, ScriptingStringPtr key, uint8_t value);
bool CustomEventData_AddSByte(ScriptingObjectPtr self, ScriptingStringPtr key, int8_t value);
bool CustomEventData_AddInt16(ScriptingObjectPtr self, ScriptingStringPtr key, int16_t value);
bool CustomEventData_AddUInt16(ScriptingObjectPtr self, ScriptingStringPtr key, uint16_t value);
bool CustomEventData_AddInt32(ScriptingObjectPtr self, ScriptingStringPtr key, int32_t value);
bool CustomEventData_AddUInt32(ScriptingObjectPtr self, ScriptingStringPtr key, uint32_t value);
bool CustomEventData_AddInt64(ScriptingObjectPtr self, ScriptingStringPtr key, int64_t value);
bool CustomEventData_AddUInt64(ScriptingObjectPtr self, ScriptingStringPtr key, uint64_t value);
bool CustomEventData_AddDouble(ScriptingObjectPtr self, ScriptingStringPtr key, double value);

void OrvixAnalyticsHandler_InternalCreate(ScriptingObjectPtr self);
void OrvixAnalyticsHandler_InternalDestroy(ScriptingObjectPtr self);
int32_t OrvixAnalyticsHandler_SendCustomEventName(ScriptingObjectPtr self, ScriptingStringPtr customEventName);
int32_t OrvixAnalyticsHandler_SendCustomEvent(ScriptingObjectPtr self, ScriptingObjectPtr eventData);

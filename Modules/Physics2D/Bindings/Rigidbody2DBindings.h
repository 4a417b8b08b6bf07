/*
 * Declares the native functions behind the managed body's properties and methods. Each takes the
 * managed wrapper as self and reaches the native body through it; vectors cross by pointer and the
 * body type as a plain int32_t. The calls become findable by managed name through
 * RegisterRigidbody2DInternalCalls.
 */
#pragma once
// The managed 2D body API's internal calls (OrvixEngine.Rigidbody2D), and OrvixEngine.Physics2D's
// body lookup by instance ID (the settings read sits with the queries' calls).
#include <cstdint>

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingTypes.h"

ScriptingObjectPtr Physics2D_CUSTOM_GetRigidbodyFromInstanceID(int32_t instanceID);

void Rigidbody2D_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector2f* value);
void Rigidbody2D_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector2f* value);
float Rigidbody2D_Get_Custom_PropAngularVelocity(ScriptingObjectPtr self);
void Rigidbody2D_Set_Custom_PropAngularVelocity(ScriptingObjectPtr self, float value);
void Rigidbody2D_Set_Custom_PropMass(ScriptingObjectPtr self, float value);
float Rigidbody2D_Get_Custom_PropDrag(ScriptingObjectPtr self);
void Rigidbody2D_Set_Custom_PropDrag(ScriptingObjectPtr self, float value);
float Rigidbody2D_Get_Custom_PropAngularDrag(ScriptingObjectPtr self);
void Rigidbody2D_Set_Custom_PropAngularDrag(ScriptingObjectPtr self, float value);
int32_t Rigidbody2D_Get_Custom_PropBodyType(ScriptingObjectPtr self);
void Rigidbody2D_Set_Custom_PropBodyType(ScriptingObjectPtr self, int32_t value);
void Rigidbody2D_CUSTOM_WakeUp(ScriptingObjectPtr self);
void Rigidbody2D_CUSTOM_AddTorque(ScriptingObjectPtr self, float torque, int32_t mode);

void RegisterRigidbody2DInternalCalls();

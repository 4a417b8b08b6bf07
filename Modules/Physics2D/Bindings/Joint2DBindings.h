/*
 * Declares the functions managed code calls for joints, along with the one that registers them all
 * by name. In each, self is the managed wrapper of the joint.
 */
#pragma once
// The managed 2D joint API's internal calls (OrvixEngine.Joint2D, OrvixEngine.AnchoredJoint2D,
// OrvixEngine.SpringJoint2D).
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingTypes.h"

ScriptingObjectPtr Joint2D_Get_Custom_PropConnectedBody(ScriptingObjectPtr self);
// A null body is accepted and clears the connection.
void Joint2D_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body);

void AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(ScriptingObjectPtr self, Vector2f* value);
void AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor(ScriptingObjectPtr self, const Vector2f* value);
// Gives the stored anchor, before the connected body's scale is applied.
void AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, Vector2f* value);
void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector2f* value);

void SpringJoint2D_Set_Custom_PropDistance(ScriptingObjectPtr self, float value);
void SpringJoint2D_Set_Custom_PropDampingRatio(ScriptingObjectPtr self, float value);
void SpringJoint2D_Set_Custom_PropFrequency(ScriptingObjectPtr self, float value);

// Must run before managed code makes any of these calls.
void RegisterJoint2DInternalCalls();

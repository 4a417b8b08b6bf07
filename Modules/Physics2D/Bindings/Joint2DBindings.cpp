// Each joint call finds the joint behind its wrapper and forwards to it; the getters read the
// stored fields, so an automatically placed connected anchor reads back where it was put.
#include "Modules/Physics2D/Bindings/Joint2DBindings.h"

#include "Modules/Physics2D/AnchoredJoint2D.h"
#include "Modules/Physics2D/Bindings/Physics2DBindingSupport.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

// Connects the managed joint properties to the native joints: the connected body, the two anchors,
// and a spring's distance, damping ratio and frequency. Each call resolves its wrapper to the
// class that owns the property, so an anchor call accepts joints derived from AnchoredJoint2D
// while the spring calls need a SpringJoint2D. Vectors travel through pointers and floats by
// value. No values are checked or clamped here; they go to the joint's setters as given.
ScriptingObjectPtr Joint2D_Get_Custom_PropConnectedBody(ScriptingObjectPtr self)
{
    const Joint2D& joint = GetNativeOrRaise<Joint2D>(self);
    // The stored reference is resolved through its instance ID, so a joint without a connected
    // body (ID 0) resolves to null.
    return GetOrCreateScriptingWrapper(Physics2DBindingResolve<Rigidbody2D>(joint.GetConnectedBody().GetInstanceID()));
}

void Joint2D_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    Joint2D& joint = GetNativeOrRaise<Joint2D>(self);
    // The body goes through the OrNull lookup, unlike the joint itself, because a null body is a
    // valid argument: it disconnects the joint from any rigidbody.
    joint.SetConnectedBody(PPtr<Rigidbody2D>(GetNativeOrNull<Rigidbody2D>(body)));
}

void AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor(ScriptingObjectPtr self, Vector2f* value)
{
    *value = GetNativeOrRaise<AnchoredJoint2D>(self).GetAnchor();
}

void AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor(ScriptingObjectPtr self, const Vector2f* value)
{
    // SetAnchor is virtual, so a derived joint's override runs here. The base version rebuilds an
    // existing solver joint, which makes setting an anchor costlier than a plain field write.
    GetNativeOrRaise<AnchoredJoint2D>(self).SetAnchor(*value);
}

void AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, Vector2f* value)
{
    *value = GetNativeOrRaise<AnchoredJoint2D>(self).GetConnectedAnchor();
}

void AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector2f* value)
{
    // This leaves the automatic configuration flag as it is, so while that flag is on a later
    // placement can overwrite the value.
    GetNativeOrRaise<AnchoredJoint2D>(self).SetConnectedAnchor(*value);
}

void SpringJoint2D_Set_Custom_PropDistance(ScriptingObjectPtr self, float value)
{
    // The wrapper has to resolve to a SpringJoint2D; the distance belongs to that class and not to
    // AnchoredJoint2D.
    GetNativeOrRaise<SpringJoint2D>(self).SetDistance(value);
}

void SpringJoint2D_Set_Custom_PropDampingRatio(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<SpringJoint2D>(self).SetDampingRatio(value);
}

void SpringJoint2D_Set_Custom_PropFrequency(ScriptingObjectPtr self, float value)
{
    GetNativeOrRaise<SpringJoint2D>(self).SetFrequency(value);
}

void RegisterJoint2DInternalCalls()
{
    // Each name must match the managed method exactly, and the function's signature must match by
    // hand, since the casts hide it from the compiler.
    static const InternalCallEntry calls[] = {
        {"OrvixEngine.AnchoredJoint2D::INTERNAL_get_anchor",
         reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_get_anchor)},
        {"OrvixEngine.AnchoredJoint2D::INTERNAL_set_anchor",
         reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_set_anchor)},
        {"OrvixEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor",
         reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_get_connectedAnchor)},
        {"OrvixEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor",
         reinterpret_cast<const void*>(&AnchoredJoint2D_CUSTOM_INTERNAL_set_connectedAnchor)},
        {"OrvixEngine.Joint2D::get_connectedBody",
         reinterpret_cast<const void*>(&Joint2D_Get_Custom_PropConnectedBody)},
        {"OrvixEngine.Joint2D::set_connectedBody",
         reinterpret_cast<const void*>(&Joint2D_Set_Custom_PropConnectedBody)},
        {"OrvixEngine.SpringJoint2D::set_distance",
         reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropDistance)},
        {"OrvixEngine.SpringJoint2D::set_dampingRatio",
         reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropDampingRatio)},
        {"OrvixEngine.SpringJoint2D::set_frequency",
         reinterpret_cast<const void*>(&SpringJoint2D_Set_Custom_PropFrequency)},
    };
    RegisterInternalCallTable(calls);
}

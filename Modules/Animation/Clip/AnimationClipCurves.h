/*
 * Each record lists its stored fields in one templated Transfer, which serves whatever transfer
 * type is passed in, so reading and writing share the same names and order. Transform curves are
 * identified by path alone, while float and object-reference curves also need attribute, class and
 * script. The traits at the end do the same for types declared elsewhere, and the one for bindings
 * also converts an older layout. Fields used just at run time are left out of the transfers.
 */
#pragma once
// The curve records an animation clip holds, its events and its binding table, with their stored
// forms: rotation, Euler, position and scale curves by path, float and object-reference curves by
// path, attribute and class, the packed rotation curve and the table of generic bindings.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Graphics/Mesh/MeshTransferTraits.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Types/ClassTypeKey.h"
#include "Runtime/Player/Animation/GenericPropertyBinding.h"
#include "Runtime/Serialize/ValueTransfers/AnimationCurveTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

class Object;
class AnimationState;
class MonoScript;

// Shared base of the rotation and vector curves, which differ in value type and type string. No
// attribute is kept, because the clip's separate arrays tell position, scale, Euler and rotation
// apart.
template <class T> struct TransformCurve
{
    AnimationCurveTpl<T> curve;
    core::string path;
    // Filled by the legacy binding when the clip is bound; never stored.
    uint32_t bindingHash = 0;

    template <class V> void Transfer(V& transfer)
    {
        // The names and their order are the stored form, so changing either affects data already
        // written.
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct QuaternionCurve : TransformCurve<Quaternionf>
{
    static const char* GetTypeString() { return "QuaternionCurve"; }
};

struct Vector3Curve : TransformCurve<Vector3f>
{
    static const char* GetTypeString() { return "Vector3Curve"; }
};

// Animates one float property: path, attribute, class and script together say which one.
struct FloatCurve
{
    AnimationCurve curve;
    core::string attribute;
    core::string path;
    ClassTypeKey classID;
    PPtr<Object> script;
    // Run-time value like the one in TransformCurve; Transfer leaves it out, so it is 0 in a newly
    // made record.
    uint32_t bindingHash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class V> void Transfer(V& transfer);
};

// One step of an object-reference curve. It has no slopes, since references cannot be blended.
struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// Keys are expected in time order: the clip's range is read from the first and last entry.
struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve;
    core::string attribute;
    core::string path;
    ClassTypeKey classID;
    PPtr<Object> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class V> void Transfer(V& transfer);
};

// A clip keeps its events sorted by time, as event firing stops at the first one outside the
// played span. The function name and the parameters are stored with it.
struct AnimationEvent
{
    float time = 0.0f;
    core::string functionName;
    core::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event is being dispatched: the legacy state firing it, or the animator's
    // state and clip records. Never stored.
    AnimationState* stateSender = nullptr;
    // Untyped and not owned, so they must not be used once the dispatch is over.
    const void* animatorStateInfo = nullptr;
    const void* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// The muscle clip's binding table: generic bindings, and beside them the list of objects that
// object-reference curves refer to.
struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<PPtr<Object>> pptrCurveMapping;

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

template <class V> void FloatCurve::Transfer(V& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    // The member is a PPtr<Object>, but the stored type name is PPtr<MonoScript>, so the name is
    // passed explicitly rather than taken from the member's type.
    transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
}

template <class V> void PPtrCurve::Transfer(V& transfer)
{
    transfer.Transfer(curve, "curve");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(path, "path");
    transfer.Transfer(classID, "classID");
    // Same explicit type name as for float curves, so both records describe their script field
    // alike.
    transfer.TransferWithTypeString(script, "script", "PPtr<MonoScript>");
}

template <> struct SerializeTraits<PackedQuatVector> : SerializeTraitsForValueType<PackedQuatVector, 8>
{
    static const char* GetTypeString(const PackedQuatVector* = nullptr) { return "PackedBitVector"; }
    template <class V> static void Transfer(PackedQuatVector& data, V& transfer)
    {
        transfer.Transfer(data.m_NumItems, "m_NumItems");
        transfer.Transfer(data.m_Data, "m_Data");
        // The packed data can end at any length, so the stream is padded before the next field.
        transfer.Align();
    }
};

// A packed rotation curve: the times, the quaternions and the slopes as packed vectors.
template <> struct SerializeTraits<CompressedAnimationCurve> : SerializeTraitsForValueType<CompressedAnimationCurve, 40>
{
    static const char* GetTypeString(const CompressedAnimationCurve* = nullptr) { return "CompressedAnimationCurve"; }
    template <class V> static void Transfer(CompressedAnimationCurve& data, V& transfer)
    {
        // The path comes first and the packed parts follow; CompressRotationCurves fills the path
        // separately from the packing.
        transfer.Transfer(data.m_Path, "m_Path");
        transfer.Transfer(data.m_Times, "m_Times");
        transfer.Transfer(data.m_Values, "m_Values");
        transfer.Transfer(data.m_Slopes, "m_Slopes");
        transfer.Transfer(data.m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(data.m_PostInfinity, "m_PostInfinity");
    }
};

// A generic binding (version 2; version 1 named the class by a "classID").
template <> struct SerializeTraits<GenericBinding> : SerializeTraitsForValueType<GenericBinding, 28>
{
    // Declares that a binding can hold an object reference, namely its script, although the record
    // keeps just an instance ID.
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString(const GenericBinding* = nullptr) { return "GenericBinding"; }
    template <class V> static void Transfer(GenericBinding& record, V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(record.path, "path");
        transfer.Transfer(record.attribute, "attribute");
        // The record holds a plain instance ID, so a temporary PPtr carries it through the
        // transfer as an object reference. Copying the ID back picks up the value on reading and
        // changes nothing on writing.
        PPtr<Object> script(record.script);
        transfer.Transfer(script, "script");
        record.script = script.GetInstanceID();
        // Version 1 data holds a class key in place of the number. It is resolved here to the
        // type's class ID, or to -1 when the key names no known type.
        if (transfer.IsVersionAtMost(1))
        {
            ClassTypeKey classID;
            transfer.Transfer(classID, "classID");
            record.typeID = classID.type != nullptr ? classID.type->classID : -1;
        }
        else
            transfer.Transfer(record.typeID, "typeID");
        transfer.Transfer(record.customType, "customType");
        // Passes through a whole byte: the flag is written as 0 or 1, and any nonzero byte read
        // back counts as true.
        uint8_t isPPtrCurve = record.isPPtrCurve ? 1 : 0;
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
        record.isPPtrCurve = isPPtrCurve != 0;
        // Pads after the single-byte flag so that the next binding starts aligned.
        transfer.Align();
    }
};

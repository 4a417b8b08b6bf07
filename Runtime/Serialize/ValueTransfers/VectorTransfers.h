/*
 * A concrete type supplies its type string and component count, and the shared base passes its
 * floats to TransferSmallVector, which marks the node and transfers them in memory order.
 */
#pragma once
// Float vectors and quaternions: their components as "float" fields; the node
// holding one is marked as a small fixed vector.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Consecutive float components under the given names, on a small-fixed-vector node.
template <class V> void TransferSmallVector(V& transfer, float* components, int count, const char* const* names)
{
    transfer.AddMetaFlag(kSmallFixedVectorFlag);
    for (int i = 0; i < count; ++i)
        transfer.Transfer(components[i], names[i]);
}

// Shorter vectors use the front of the table: Vector2f takes "x" and "y". A count above 4 would
// run past its end.
inline const char* const kVectorComponentNames[4] = {"x", "y", "z", "w"};

// The stream size follows from the count at 4 bytes per float, so Vector3f gives 4 * 3 = 12.
template <class T, int Count> struct SerializeTraitsForFloatVector : SerializeTraitsForValueType<T, 4 * Count>
{
    template <class V> static void Transfer(T& data, V& transfer)
    {
        // GetPtr must point at Count floats lying next to each other, because the helper indexes
        // them as an array.
        TransferSmallVector(transfer, data.GetPtr(), Count, kVectorComponentNames);
    }
};

template <> struct SerializeTraits<Vector2f> : SerializeTraitsForFloatVector<Vector2f, 2>
{
    static const char* GetTypeString(const Vector2f* = nullptr) { return "Vector2f"; }
};

template <> struct SerializeTraits<Vector3f> : SerializeTraitsForFloatVector<Vector3f, 3>
{
    static const char* GetTypeString(const Vector3f* = nullptr) { return "Vector3f"; }
};

template <> struct SerializeTraits<Vector4f> : SerializeTraitsForFloatVector<Vector4f, 4>
{
    static const char* GetTypeString(const Vector4f* = nullptr) { return "Vector4f"; }
};

template <> struct SerializeTraits<Quaternionf> : SerializeTraitsForFloatVector<Quaternionf, 4>
{
    static const char* GetTypeString(const Quaternionf* = nullptr) { return "Quaternionf"; }
};

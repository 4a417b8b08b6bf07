#pragma once
// Curves: "Keyframe" version 2 ("time", "value", "inSlope", "outSlope") and
// "AnimationCurve" version 2 ("m_Curve" vector of keys, aligned, then the two
// wrap codes and the rotation order). Reads size the keys through the curve
// (zeroed, count clamped), neither sort nor strip them, and invalidate the caches.
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

template <class T>
struct SerializeTraits<KeyframeTpl<T>>
    : SerializeTraitsForValueType<KeyframeTpl<T>, 4 + 3 * SerializeTraits<T>::kMinStreamSize>
{
    static const char* GetTypeString(const KeyframeTpl<T>* = nullptr) { return "Keyframe"; }
    template <class V> static void Transfer(KeyframeTpl<T>& data, V& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(data.time, "time");
        transfer.Transfer(data.value, "value");
        transfer.Transfer(data.inSlope, "inSlope");
        transfer.Transfer(data.outSlope, "outSlope");
    }
};

// The keys of a curve as a container: resizing goes through the curve, which
// clamps the count, zeroes the keys and drops the evaluation caches.
template <class T> class AnimationCurveKeys
{
public:
    typedef KeyframeTpl<T> value_type;

    explicit AnimationCurveKeys(AnimationCurveTpl<T>& curve) : m_Curve(&curve) {}
    size_t size() const { return m_Curve->GetKeys().size(); }
    void resize(size_t count) { m_Curve->PrepareKeysForRead(static_cast<int64_t>(count)); }
    value_type* data() { return const_cast<value_type*>(m_Curve->GetKeys().data()); }
    value_type* begin() { return data(); }
    value_type* end() { return data() + size(); }

private:
    AnimationCurveTpl<T>* m_Curve;
};

template <class T> struct SerializeTraits<AnimationCurveKeys<T>> : SerializeTraitsForVector<AnimationCurveKeys<T>>
{
};

template <class T> struct SerializeTraits<AnimationCurveTpl<T>> : SerializeTraitsForValueType<AnimationCurveTpl<T>, 16>
{
    static const char* GetTypeString(const AnimationCurveTpl<T>* = nullptr) { return "AnimationCurve"; }
    template <class V> static void Transfer(AnimationCurveTpl<T>& data, V& transfer)
    {
        transfer.SetVersion(2);
        AnimationCurveKeys<T> keys(data);
        transfer.Transfer(keys, "m_Curve", kFieldHiddenFlag);
        int32_t preInfinity = data.GetPreInfinityInternal();
        int32_t postInfinity = data.GetPostInfinityInternal();
        int32_t rotationOrder = data.GetRotationOrder();
        transfer.Transfer(preInfinity, "m_PreInfinity", kFieldHiddenFlag);
        transfer.Transfer(postInfinity, "m_PostInfinity", kFieldHiddenFlag);
        transfer.Transfer(rotationOrder, "m_RotationOrder", kFieldHiddenFlag);
        if constexpr (V::IsReading())
        {
            data.SetPreInfinityInternal(preInfinity);
            data.SetPostInfinityInternal(postInfinity);
            data.SetRotationOrder(rotationOrder);
            data.InvalidateCache();
        }
    }
};

#pragma once
// Time-to-value curves of cubic Hermite segments between sorted keys. Each curve
// keeps the last evaluated segment in polynomial form (the cache), so consecutive
// evaluations inside one segment cost one cubic and nothing else; callers that
// evaluate one curve for many objects pass caches of their own.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Keyframe.h"

// Stored wrap-mode codes of m_PreInfinity and m_PostInfinity. Any other code wraps
// like loop.
enum AnimationCurveWrapCode
{
    kCurveWrapPingPong = 0,
    kCurveWrapLoop = 1,
    kCurveWrapClamp = 2,
};

template <typename T> class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;

    // The evaluators address keys with int32 indices and look a few keys past a
    // hint, so counts coming from data are held below this.
    static constexpr int32_t kMaxKeyCount = 0x7FFFFFF0;

    // One segment in polynomial form: value(t) = ((a u + b) u + c) u + d with
    // u = t - time, valid for time <= t < timeEnd.
    struct Cache
    {
        int32_t index; // left key of the cached segment; search hint, -1 for none
        float time;
        float timeEnd;
        T coeff[4];

        // Index 0 and time +infinity: no finite time hits it.
        Cache();
        void Invalidate();
    };

    AnimationCurveTpl();

    // Wrap modes; float curves only.
    float Evaluate(float time, Cache* cache = nullptr) const requires std::is_same_v<T, float>;
    // Clamped outside the key range; the curve must hold at least one key (an
    // empty curve gives zero).
    T EvaluateClamp(float time, Cache* cache = nullptr) const;

    // The insertion index, or -1 when a key with that time exists.
    int AddKey(const Keyframe& key);
    // Replaces the keys, then drops those with a non-finite time or value.
    void Assign(const Keyframe* begin, const Keyframe* end);
    void StripInvalidKeys();
    void RemoveKeys(int first, int last);
    void ScaleTime(float factor);
    // Stable sort by time; keys from outside need not come sorted.
    void Sort();
    // Segment slopes from the two end values; leaves the caches alone, because
    // they are used on curves not evaluated since their last key change.
    void MakeSegmentLinear(int segment);
    void MakeLinear();
    // (first key time, last key time); (+infinity, -infinity) when empty.
    std::pair<float, float> GetRange() const;
    void InvalidateCache();

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Callers that change keys in place invalidate the caches themselves.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    // Public wrap-mode numbering of the stored codes.
    int GetPreInfinity() const { return ToPublicWrapMode(m_PreInfinity); }
    int GetPostInfinity() const { return ToPublicWrapMode(m_PostInfinity); }
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int code) { m_PreInfinity = code; }
    void SetPostInfinityInternal(int code) { m_PostInfinity = code; }
    int GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(int order) { m_RotationOrder = order; }

    static int ToPublicWrapMode(int storedCode);
    // A stored key count, clamped to [0, kMaxKeyCount].
    static int32_t ClampKeyCount(int64_t storedCount);
    // Sizes the keys for a read of storedCount keys, every key zeroed, and
    // invalidates the caches; the count is clamped first. Returns the count used.
    int32_t PrepareKeysForRead(int64_t storedCount);

    // Serialized (float curve) as "AnimationCurve" (version 2): "m_Curve" (vector of
    // "Keyframe", aligned to 4 after the array), "m_PreInfinity", "m_PostInfinity",
    // "m_RotationOrder" (int). Binary: int32 key count, 16 bytes per key, then the
    // three int32s. Reads size the keys with PrepareKeysForRead, neither sort nor
    // strip them, and end with InvalidateCache. The transfer functions arrive with
    // the transfer visitors.

    // Internal steps, public for the other curve users and the tests.
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    T EvaluateWithoutCache(float time) const;
    float WrapTime(float time) const;

private:
    // Evaluation refills these on a miss; they are not part of the curve's value.
    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    int32_t m_RotationOrder;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Curve evaluation, the segment cache and key editing. The three value types
// share this code; vectors and quaternions are handled component by component.
#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Evaluates keyed curves by finding the two keys around a time and blending them with a cubic
// Hermite segment. A query first tries the cached segment; on a miss it wraps or clamps the time,
// searches for the keys, rebuilds the cached polynomial and evaluates that. Values are treated as
// arrays of floats, so one set of loops serves each value type. Searching relies on keys sorted by
// time, and the member caches are mutable, so even const evaluation writes to the curve object and
// concurrent calls on one curve need separate caches.
template <typename T> struct Components
{
    static constexpr int kCount = int(sizeof(T) / sizeof(float));
    // A quaternion steps as a whole: stepping some components alone would give
    // rotations that were never keyed.
    static constexpr bool kStepTogether = std::is_same_v<T, Quaternionf>;

    static float* Get(T& v) { return reinterpret_cast<float*>(&v); }
    static const float* Get(const T& v) { return reinterpret_cast<const float*>(&v); }
};

const float kInfinityF = std::numeric_limits<float>::infinity();

bool IsFiniteBits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof(bits));
    // An exponent with all bits set means infinity or NaN. Testing the bits keeps the check
    // working even where the compiler is allowed to assume finite floats.
    return (bits & 0x7F800000u) != 0x7F800000u;
}

// For a quaternion this is four zeros, not the identity rotation.
template <typename T> T ZeroValue()
{
    T value;
    float* c = Components<T>::Get(value);
    for (int i = 0; i < Components<T>::kCount; ++i)
        c[i] = 0.0f;
    return value;
}

// Which components of a segment are steps: +infinity on the left key's out slope
// or the right key's in slope.
template <typename T> void FindSteppedComponents(const T& outSlope, const T& inSlope, bool stepped[])
{
    typedef Components<T> C;
    const float* o = C::Get(outSlope);
    const float* i = C::Get(inSlope);
    bool any = false;
    for (int c = 0; c < C::kCount; ++c)
    {
        stepped[c] = o[c] == kInfinityF || i[c] == kInfinityF;
        any = any || stepped[c];
    }
    if (C::kStepTogether)
        for (int c = 0; c < C::kCount; ++c)
            stepped[c] = any;
}

template <typename T> T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float time)
{
    typedef Components<T> C;
    // The polynomial is relative to the segment start. For a looped segment cache.time already
    // includes the period offset, so the caller's unwrapped time goes in directly.
    const float u = time - cache.time;
    T result;
    float* r = C::Get(result);
    const float* a = C::Get(cache.coeff[0]);
    const float* b = C::Get(cache.coeff[1]);
    const float* c = C::Get(cache.coeff[2]);
    const float* d = C::Get(cache.coeff[3]);
    for (int k = 0; k < C::kCount; ++k)
        r[k] = ((a[k] * u + b[k]) * u + c[k]) * u + d[k];
    return result;
}

// With the three upper coefficients zero, the cubic gives the value for each finite time in the
// span. The index is left alone and still serves as the next search hint.
template <typename T>
void SetConstantCache(typename AnimationCurveTpl<T>::Cache& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = ZeroValue<T>();
    cache.coeff[3] = value;
}

// The span is half open, so a time exactly on a key belongs to the segment starting there. An
// invalidated cache starts at +infinity and therefore fails this test.
bool IsHit(float cacheTime, float cacheTimeEnd, float time)
{
    return cacheTime <= time && time < cacheTimeEnd;
}

// Looping: t moved into [first, first + length) by whole periods.
float LoopTime(float time, float first, float length)
{
    // Rounding down also handles times before the first key. With first 1 and length 2, time 6.5
    // gives x 5.5, minus two periods 1.5, result 2.5; time 0.5 gives x -0.5, plus one period 1.5,
    // again 2.5.
    const float x = time - first;
    return first + (x - length * std::floor(x / length));
}
} // namespace

template <typename T> AnimationCurveTpl<T>::Cache::Cache() : index(0), time(kInfinityF), timeEnd(0.0f)
{
    coeff[0] = coeff[1] = coeff[2] = coeff[3] = ZeroValue<T>();
}

template <typename T> void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    // This alone prevents a hit, so the end time and coefficients can stay stale until the next
    // miss overwrites them.
    time = kInfinityF;
}

template <typename T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_Curve(kMemDynamicArray), m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp), m_RotationOrder(4)
{
}

// Clamp (2) has no case of its own: it reaches the default and reports 8, as does any code not
// listed.
template <typename T> int AnimationCurveTpl<T>::ToPublicWrapMode(int storedCode)
{
    switch (storedCode)
    {
    case 0:
        return 4;
    case 1:
        return 2;
    case 3:
        return 0;
    default:
        return 8;
    }
}

// The comparison is made in 64 bits before narrowing. A count of 2^32 + 5 would otherwise turn
// into 5 instead of the maximum.
template <typename T> int32_t AnimationCurveTpl<T>::ClampKeyCount(int64_t storedCount)
{
    if (storedCount < 0)
        return 0;
    return storedCount > kMaxKeyCount ? kMaxKeyCount : int32_t(storedCount);
}

template <typename T> int32_t AnimationCurveTpl<T>::PrepareKeysForRead(int64_t storedCount)
{
    const int32_t count = ClampKeyCount(storedCount);
    Keyframe zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
    // Clearing first leaves no old key for the resize to keep, so each slot starts out zeroed.
    m_Curve.clear();
    m_Curve.resize_initialized(size_t(count), zero, true);
    InvalidateCache();
    return int32_t(m_Curve.size());
}

// Reaches only the two caches inside the curve. Whoever passes their own Cache to an evaluator
// must invalidate it after the keys change.
template <typename T> void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Finds the left key of the segment holding time, and its right neighbour. Nearby segments are
// tried from the cached index first, which suits times that advance in small steps; otherwise a
// binary search runs. The curve must be non-empty and sorted. At or past the last key both results
// are the last key.
template <typename T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const
{
    const Keyframe* keys = m_Curve.data();
    const int count = int(m_Curve.size());
    const int hint = cache.index;
    // A stale caller cache may carry an index past a shortened curve: no hint then.
    if (hint >= 0 && hint < count)
    {
        if (keys[hint].time < time)
        {
            // Looks at up to three segments starting with the hinted one. With keys at 0, 1, 2, 3,
            // 4, hint 1 and time 2.5, key 2 is not later but key 3 is, so lhs is 2 and rhs 3.
            for (int i = 0; i < 3; ++i)
            {
                const int j = hint + 1 + i;
                if (j < count && keys[j].time > time)
                {
                    lhs = hint + i;
                    rhs = std::min(lhs + 1, count - 1);
                    return;
                }
            }
        }
        else
        {
            // Starts at the hint itself, because its time may equal the one sought, then steps
            // back up to two keys.
            for (int i = 0; i < 3; ++i)
            {
                const int j = hint - i;
                if (j >= 0 && keys[j].time <= time)
                {
                    lhs = j;
                    rhs = std::min(lhs + 1, count - 1);
                    return;
                }
            }
        }
    }

    // Upper bound: the first key later than time.
    int low = 0;
    int high = count;
    // Keys below low are not later than time and keys from high on are later, so both meet at the
    // first later key.
    while (low < high)
    {
        const int mid = low + (high - low) / 2;
        if (time < keys[mid].time)
            high = mid;
        else
            low = mid + 1;
    }
    // Wrapped times can land a rounding error before the first key; they sample
    // the first segment rather than key -1.
    lhs = std::max(low - 1, 0);
    rhs = std::min(lhs + 1, count - 1);
}

template <typename T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    typedef Components<T> C;
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    cache.index = lhs;
    // The offset shifts the span to where the caller's time lies. With keys at 0 and 2, a looped
    // time 5 samples at 1 with offset 4, so [4, 6) is cached and further times in that period hit.
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    // Keys with the same time get a tiny span instead of a division by zero.
    const float span = right.time - left.time;
    const float dx = span > 0.0001f ? span : 0.0001f;
    const float invSqr = 1.0f / (dx * dx);

    bool stepped[C::kCount];
    FindSteppedComponents(left.outSlope, right.inSlope, stepped);
    const float* leftValue = C::Get(left.value);
    const float* rightValue = C::Get(right.value);
    const float* outSlope = C::Get(left.outSlope);
    const float* inSlope = C::Get(right.inSlope);
    float* a = C::Get(cache.coeff[0]);
    float* b = C::Get(cache.coeff[1]);
    float* c = C::Get(cache.coeff[2]);
    float* d = C::Get(cache.coeff[3]);
    for (int k = 0; k < C::kCount; ++k)
    {
        // A step holds the left value across the whole span. It must be handled before the cubic,
        // where an infinite slope would produce infinities or NaN.
        if (stepped[k])
        {
            a[k] = b[k] = c[k] = 0.0f;
            d[k] = leftValue[k];
            continue;
        }
        const float dy = rightValue[k] - leftValue[k];
        const float m1 = outSlope[k];
        const float m2 = inSlope[k];
        // Hermite form expanded into powers of u in time units. For a span of 2, values 0 to 4 and
        // flat slopes, a is -1 and b is 3, giving 2 at u = 1 and 4 at u = 2.
        a[k] = invSqr * (m1 * dx + dx * m2 - dy - dy) / dx;
        b[k] = invSqr * (dy + dy + dy - m1 * dx - m1 * dx - dx * m2);
        c[k] = m1;
        d[k] = leftValue[k];
    }
}

// Maps a time into the key range by the wrap mode of the side it falls on. The range is closed
// here: a time equal to the last key comes back unchanged. Needs at least one key.
template <typename T> float AnimationCurveTpl<T>::WrapTime(float time) const
{
    const float first = m_Curve[0].time;
    const float last = m_Curve[m_Curve.size() - 1].time;
    const float length = last - first;
    int mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;

    if (mode == kCurveWrapClamp)
        return time < first ? first : last;
    if (mode == kCurveWrapPingPong)
    {
        // Folds a double period so that alternate passes run backwards. With first 0 and length 2,
        // time 2.5 gives x -1.5 - -2 folded to 0.5 and returns 1.5; time 4.5 gives x -1.5 and
        // returns 0.5.
        float x = time - first;
        x = x - 2.0f * length * std::floor(x / (2.0f * length)) - length;
        return first + (length - std::fabs(x));
    }
    return LoopTime(time, first, length);
}

template <typename T> T AnimationCurveTpl<T>::EvaluateWithoutCache(float time) const
{
    typedef Components<T> C;
    if (m_Curve.size() == 0)
        return ZeroValue<T>();
    if (m_Curve.size() == 1)
        return m_Curve[0].value;

    const float wrapped = WrapTime(time);
    int lhs, rhs;
    // The member cache only supplies a search hint here; neither its coefficients nor its span are
    // read or changed.
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];

    bool stepped[C::kCount];
    FindSteppedComponents(left.outSlope, right.inSlope, stepped);
    const float dx = right.time - left.time;
    // Here u runs from 0 to 1 across the segment, unlike in the cached form. Two keys at one time,
    // or the last key paired with itself, give u = 0 and so the left value.
    const float u = dx != 0.0f ? (wrapped - left.time) / dx : 0.0f;
    const float u2 = u * u;
    const float u3 = u2 * u;

    T result;
    float* r = C::Get(result);
    const float* p0 = C::Get(left.value);
    const float* p1 = C::Get(right.value);
    const float* outSlope = C::Get(left.outSlope);
    const float* inSlope = C::Get(right.inSlope);
    for (int k = 0; k < C::kCount; ++k)
    {
        if (stepped[k])
        {
            r[k] = p0[k];
            continue;
        }
        // Slopes are per unit of time, so they are scaled by the span to match the normalized u.
        const float m0 = dx != 0.0f ? dx * outSlope[k] : 0.0f;
        const float m1 = dx != 0.0f ? dx * inSlope[k] : 0.0f;
        r[k] = p1[k] * (3.0f * u2 - 2.0f * u3) + m1 * (u3 - u2) + m0 * (u3 - 2.0f * u2 + u) +
               p0[k] * (2.0f * u3 - 3.0f * u2 + 1.0f);
    }
    return result;
}

// A hit is tested before the wrap modes are looked at, so each cached span must already hold the
// wrapped result for the caller's original time. Loop and clamp results can be stored that way,
// while other modes outside the range are computed afresh.
template <typename T>
float AnimationCurveTpl<T>::Evaluate(float time, Cache* cache) const requires std::is_same_v<T, float>
{
    const size_t count = m_Curve.size();
    if (count == 1)
        return m_Curve[0].value;

    Cache& c = cache != nullptr ? *cache : m_Cache;
    if (IsHit(c.time, c.timeEnd, time))
        return EvaluateCache<T>(c, time);

    if (count == 0)
        return 0.0f;
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (!std::isfinite(first) || !std::isfinite(last))
        return 0.0f;
    const float length = last - first;

    int lhs, rhs;
    if (time >= last)
    {
        if (m_PostInfinity == kCurveWrapLoop)
        {
            float wrapped = LoopTime(time, first, length);
            // Written so that a NaN (all keys at one time) lands on the first key.
            wrapped = wrapped >= first ? (wrapped <= last ? wrapped : last) : first;
            FindIndexForSampling(c, wrapped, lhs, rhs);
            CalculateCacheData(c, lhs, rhs, time - wrapped);
            return EvaluateCache<T>(c, time);
        }
        if (m_PostInfinity == kCurveWrapClamp)
        {
            // The span runs on to infinity, so later finite times past the end hit without another
            // look at the keys.
            SetConstantCache<T>(c, last, kInfinityF, m_Curve[count - 1].value);
            return c.coeff[3];
        }
        // Ping-pong plays some passes backwards, which a shifted forward segment cannot represent,
        // so nothing is cached.
        return EvaluateWithoutCache(time);
    }
    if (time < first)
    {
        if (m_PreInfinity == kCurveWrapLoop)
        {
            const float wrapped = LoopTime(time, first, length);
            FindIndexForSampling(c, wrapped, lhs, rhs);
            CalculateCacheData(c, lhs, rhs, time - wrapped);
            return EvaluateCache<T>(c, time);
        }
        if (m_PreInfinity == kCurveWrapClamp)
        {
            // Starting the span 1000 before the queried time lets somewhat earlier times hit too:
            // time -5 with a first key at 0 caches [-1005, 0).
            SetConstantCache<T>(c, time - 1000.0f, first, m_Curve[0].value);
            return c.coeff[3];
        }
        return EvaluateWithoutCache(time);
    }

    FindIndexForSampling(c, time, lhs, rhs);
    CalculateCacheData(c, lhs, rhs, 0.0f);
    return EvaluateCache<T>(c, time);
}

template <typename T> T AnimationCurveTpl<T>::EvaluateClamp(float time, Cache* cache) const
{
    const size_t count = m_Curve.size();
    if (count == 1)
        return m_Curve[0].value;
    if (count == 0)
        return ZeroValue<T>();

    // A separate member cache is needed because Evaluate may hold looped segments for the same
    // times, which would be wrong for a clamped query.
    Cache& c = cache != nullptr ? *cache : m_ClampCache;
    if (IsHit(c.time, c.timeEnd, time))
        return EvaluateCache<T>(c, time);

    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (time > last)
        SetConstantCache<T>(c, last, kInfinityF, m_Curve[count - 1].value);
    else if (time < first)
        SetConstantCache<T>(c, time - 1000.0f, first, m_Curve[0].value);
    else
    {
        int lhs, rhs;
        // A time equal to the last key also comes here: both indices are that key, u is 0 and its
        // value is returned.
        FindIndexForSampling(c, time, lhs, rhs);
        CalculateCacheData(c, lhs, rhs, 0.0f);
    }
    return EvaluateCache<T>(c, time);
}

// The binary search needs sorted keys, and inserting at the found position keeps them sorted. With
// keys at 0, 1 and 3, adding time 2 returns index 2, while adding time 1 changes no key and
// returns -1.
template <typename T> int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    Keyframe* position = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                          [](const Keyframe& k, float t) { return k.time < t; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    // Taken before the insert, which may move the storage and leave position dangling.
    const int index = int(position - m_Curve.begin());
    m_Curve.insert(position, key);
    return index;
}

// An end at or before begin yields an empty curve. The order is kept as given, so unsorted input
// needs a Sort before evaluation.
template <typename T> void AnimationCurveTpl<T>::Assign(const Keyframe* begin, const Keyframe* end)
{
    const int64_t count = end > begin ? int64_t(end - begin) : 0;
    m_Curve.assign(begin, begin + ClampKeyCount(count));
    StripInvalidKeys();
    InvalidateCache();
}

// Compacts in place: out never passes the key being read, so no unread key is overwritten. Slopes
// are not tested, since an infinite slope marks a step. The caches are not touched here; Assign
// invalidates them afterwards.
template <typename T> void AnimationCurveTpl<T>::StripInvalidKeys()
{
    typedef Components<T> C;
    Keyframe* out = m_Curve.begin();
    for (const Keyframe& key : m_Curve)
    {
        bool valid = IsFiniteBits(key.time);
        const float* v = C::Get(key.value);
        for (int k = 0; k < C::kCount; ++k)
            valid = valid && IsFiniteBits(v[k]);
        if (valid)
            *out++ = key;
    }
    m_Curve.resize(size_t(out - m_Curve.begin()));
}

// Removes the half-open range [first, last) after clamping. On five keys, (3, 10) removes keys 3
// and 4, and (4, 2) removes none because last is raised to first.
template <typename T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    const int count = GetKeyCount();
    first = std::clamp(first, 0, count);
    last = std::clamp(last, first, count);
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

// Stretching time by 2 moves a key from 3 to 6 and halves a slope of 4 to 2, which preserves the
// shape. The factor must be positive and finite: a negative one would reverse the key order and
// zero would divide the slopes by zero.
template <typename T> void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    typedef Components<T> C;
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        float* in = C::Get(key.inSlope);
        float* out = C::Get(key.outSlope);
        for (int k = 0; k < C::kCount; ++k)
        {
            in[k] /= factor;
            out[k] /= factor;
        }
    }
    InvalidateCache();
}

// Keys sharing a time keep their relative order. NaN times must be stripped beforehand, because
// they break the ordering the sort requires.
template <typename T> void AnimationCurveTpl<T>::Sort()
{
    std::stable_sort(m_Curve.begin(), m_Curve.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    InvalidateCache();
}

template <typename T> void AnimationCurveTpl<T>::MakeSegmentLinear(int segment)
{
    typedef Components<T> C;
    if (segment < 0 || segment + 1 >= GetKeyCount())
        return;
    Keyframe& left = m_Curve[segment];
    Keyframe& right = m_Curve[segment + 1];
    // Both differences are left minus right, so the signs cancel: times 1 and 3 with values 2 and
    // 8 give -6 / -2 = 3. With both slopes equal to this, the cubic and square terms vanish.
    const float dt = left.time - right.time;
    const float* a = C::Get(left.value);
    const float* b = C::Get(right.value);
    float* out = C::Get(left.outSlope);
    float* in = C::Get(right.inSlope);
    for (int k = 0; k < C::kCount; ++k)
        out[k] = in[k] = (a[k] - b[k]) / dt;
}

// An inner key gets its in slope from the segment before and its out slope from the one after, so
// corners stay sharp.
template <typename T> void AnimationCurveTpl<T>::MakeLinear()
{
    for (int i = 0; i + 1 < GetKeyCount(); ++i)
        MakeSegmentLinear(i);
}

template <typename T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    // The inverted range is neutral when ranges are merged by minimum and maximum.
    if (m_Curve.empty())
        return std::make_pair(kInfinityF, -kInfinityF);
    return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
}

// The member bodies live in this source file and the header declares these instantiations extern,
// so another value type needs its own line here. Evaluate is instantiated for float alone because
// of its requires clause.
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

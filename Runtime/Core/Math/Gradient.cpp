// Gradient keys and the four-wide evaluators.
#include "Runtime/Core/Math/Gradient.h"

#include "Runtime/Core/Math/GradientSort.h"

// Stores colour and alpha keys in one shared array and evaluates them at four times at once. The
// setters convert times to 16 bits, sort each key set on its own and fill it up to two keys. For
// evaluation, each set is viewed through a KeySet that names the channels it owns, so one blend
// routine and one fixed routine serve both sets. Output starts as white, and each set then
// overwrites its own channels. The key times must be in ascending order for the segment search to
// work.
Gradient::Gradient()
{
    for (int i = 0; i < kMaxKeyCount; ++i)
    {
        // The first two elements hold the default white, opaque keys; the unused ones are zeroed
        // so that the whole value is defined.
        m_Keys[i] = i < 2 ? ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f) : ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kModeBlend;
}

uint16_t Gradient::ConvertTime(float time)
{
    // Written so that NaN becomes 0 instead of an undefined conversion.
    const float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    // Adding 0.5 rounds to nearest: 0.5 becomes 32768. For 1.0 the sum is 65535.5, which truncates
    // to 65535 and still fits.
    return uint16_t(clamped * 65535.0f + 0.5f);
}

static int ClampedKeyCount(int count)
{
    return count < 0 ? 0 : (count > Gradient::kMaxKeyCount ? int(Gradient::kMaxKeyCount) : count);
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = ClampedKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        // The alpha of the incoming colour is ignored, because that channel of the element belongs
        // to the alpha key set.
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = ConvertTime(keys[i].time);
    }
    m_NumColorKeys = uint8_t(n);
    // Sorting works on the converted times, so two keys that round to the same 16-bit value count
    // as equal and keep the caller's order.
    GradientExchangeSort(
        n, [this](int j) { return m_ColorTimes[j] > m_ColorTimes[j + 1]; },
        [this](int j)
        {
            // Only r, g and b move with the time. Swapping the whole element would carry an
            // unrelated alpha key along.
            for (int c = 0; c < 3; ++c)
            {
                const float v = m_Keys[j][c];
                m_Keys[j][c] = m_Keys[j + 1][c];
                m_Keys[j + 1][c] = v;
            }
            const uint16_t t = m_ColorTimes[j];
            m_ColorTimes[j] = m_ColorTimes[j + 1];
            m_ColorTimes[j + 1] = t;
        });
    // Must follow the sort, as it overwrites the first two times. With a count of 0 it spreads the
    // colour already stored in element 0.
    EnsureTwoColorKeys();
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = ClampedKeyCount(count);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = ConvertTime(keys[i].time);
    }
    m_NumAlphaKeys = uint8_t(n);
    GradientExchangeSort(
        n, [this](int j) { return m_AlphaTimes[j] > m_AlphaTimes[j + 1]; },
        [this](int j)
        {
            // The colour in the same elements stays put, as it is sorted by its own times.
            const float v = m_Keys[j].a;
            m_Keys[j].a = m_Keys[j + 1].a;
            m_Keys[j + 1].a = v;
            const uint16_t t = m_AlphaTimes[j];
            m_AlphaTimes[j] = m_AlphaTimes[j + 1];
            m_AlphaTimes[j + 1] = t;
        });
    EnsureTwoAlphaKeys();
}

void Gradient::EnsureTwoColorKeys()
{
    if (m_NumColorKeys >= 2)
        return;
    m_NumColorKeys = 2;
    // A single key becomes a constant: red at 0.3 turns into red at 0 and red at 65535. The
    // original time is lost.
    m_Keys[1].r = m_Keys[0].r;
    m_Keys[1].g = m_Keys[0].g;
    m_Keys[1].b = m_Keys[0].b;
    m_ColorTimes[0] = 0;
    m_ColorTimes[1] = 65535;
}

void Gradient::EnsureTwoAlphaKeys()
{
    if (m_NumAlphaKeys >= 2)
        return;
    m_NumAlphaKeys = 2;
    m_Keys[1].a = m_Keys[0].a;
    m_AlphaTimes[0] = 0;
    m_AlphaTimes[1] = 65535;
}

void Gradient::ClampKeyCounts()
{
    // The arrays have room for kMaxKeyCount entries, while a byte count can say up to 255.
    if (m_NumColorKeys > kMaxKeyCount)
        m_NumColorKeys = kMaxKeyCount;
    if (m_NumAlphaKeys > kMaxKeyCount)
        m_NumAlphaKeys = kMaxKeyCount;
}

void Gradient::ValidateAfterRead()
{
    ClampKeyCounts();
    EnsureTwoColorKeys();
    EnsureTwoAlphaKeys();
}

namespace
{
// One key set (colour or alpha) seen by the evaluators: the key times and the
// channels [firstChannel, lastChannel) of m_Keys that it owns.
struct KeySet
{
    // These pointers refer into the gradient, so a KeySet is valid only as long as that gradient.
    const ColorRGBA* keys;
    const uint16_t* times;
    int count;
    // Colour uses channels 0 to 2 and alpha only 3, matching the order in ChannelRow.
    int firstChannel;
    int lastChannel;
};
} // namespace

// The evaluators never trust the stored count beyond the array size.
static KeySet ColorKeySet(const Gradient& g)
{
    return KeySet{g.m_Keys, g.m_ColorTimes, ClampedKeyCount(g.m_NumColorKeys), 0, 3};
}

static KeySet AlphaKeySet(const Gradient& g)
{
    return KeySet{g.m_Keys, g.m_AlphaTimes, ClampedKeyCount(g.m_NumAlphaKeys), 3, 4};
}

// Clamps the four scaled times into the key range; NaN lands on the first key.
static void ClampToKeyRange(const KeySet& set, const float scaled[4], float clamped[4])
{
    const float first = float(set.times[0]);
    // Needs at least one key, or the index would be -1. Both evaluators return before this when a
    // set has fewer than two.
    const float last = float(set.times[set.count - 1]);
    for (int j = 0; j < 4; ++j)
        clamped[j] = scaled[j] >= first ? (scaled[j] <= last ? scaled[j] : last) : first;
}

// The first key index i >= 1 that not all four times lie beyond.
static int FirstSegment(const KeySet& set, const float clamped[4])
{
    for (int i = 1; i < set.count; ++i)
    {
        const float t = float(set.times[i]);
        // Segments that all four times have passed are skipped. With keys at 0, 100, 200 and times
        // 150, 160, 170, 200, segment 1 is skipped and 2 is returned. A time equal to the key
        // still belongs to the segment ending there.
        if (!(clamped[0] > t && clamped[1] > t && clamped[2] > t && clamped[3] > t))
            return i;
    }
    return set.count;
}

static float* ChannelRow(GradientColors4& out, int channel)
{
    switch (channel)
    {
    case 0:
        return out.r;
    case 1:
        return out.g;
    case 2:
        return out.b;
    default:
        return out.a;
    }
}

static void EvaluateBlendSet(const KeySet& set, const float scaled[4], GradientColors4& out)
{
    // Leaves the channels of this set at the white that StartWhite wrote.
    if (set.count < 2)
        return;
    float clamped[4];
    ClampToKeyRange(set, scaled, clamped);
    bool done[4] = {false, false, false, false};
    for (int i = FirstSegment(set, clamped); i < set.count && !(done[0] && done[1] && done[2] && done[3]); ++i)
    {
        const float previousTime = float(set.times[i - 1]);
        const float time = float(set.times[i]);
        const float span = time - previousTime;
        // Two keys at the same time have a span of 0; the floor avoids dividing by zero.
        const float divisor = span > 0.000001f ? span : 0.000001f;
        for (int j = 0; j < 4; ++j)
        {
            if (done[j])
                continue;
            float f = (clamped[j] - previousTime) / divisor;
            // A time beyond this segment gets the right key's value for now, and a later segment
            // overwrites it. With keys at 0, 100, 200 and time 150, the first segment gives f =
            // 1.5, cut to 1, and the second gives 0.5.
            f = f < 1.0f ? f : 1.0f;
            for (int c = set.firstChannel; c < set.lastChannel; ++c)
            {
                const float from = set.keys[i - 1][c];
                ChannelRow(out, c)[j] = from + f * (set.keys[i][c] - from);
            }
        }
        // Marked only after the values are written, so the segment that contains a time is the
        // last one to write it.
        for (int j = 0; j < 4; ++j)
            done[j] = done[j] || time >= clamped[j];
    }
}

static void EvaluateFixedSet(const KeySet& set, const float scaled[4], GradientColors4& out)
{
    if (set.count < 2)
        return;
    float clamped[4];
    ClampToKeyRange(set, scaled, clamped);
    const float firstTime = float(set.times[0]);
    // FirstSegment starts at key 1, so it may be used only when no time sits on the first key;
    // otherwise the loop must begin at key 0.
    const bool allBeyondFirst =
        clamped[0] > firstTime && clamped[1] > firstTime && clamped[2] > firstTime && clamped[3] > firstTime;
    bool done[4] = {false, false, false, false};
    for (int i = allBeyondFirst ? FirstSegment(set, clamped) : 0;
         i < set.count && !(done[0] && done[1] && done[2] && done[3]); ++i)
    {
        const float time = float(set.times[i]);
        for (int j = 0; j < 4; ++j)
        {
            if (done[j])
                continue;
            // Each time takes the value of the first key at or after it. With keys at 0, 100 and
            // 200, time 100 gives key 1 and time 101 gives key 2.
            for (int c = set.firstChannel; c < set.lastChannel; ++c)
                ChannelRow(out, c)[j] = set.keys[i][c];
            done[j] = time >= clamped[j];
        }
    }
}

static void StartWhite(const float times[4], float scaled[4], GradientColors4& out)
{
    for (int j = 0; j < 4; ++j)
    {
        // Scaled to key units but not rounded, so positions between two 16-bit steps still blend
        // smoothly.
        scaled[j] = times[j] * 65535.0f;
        out.r[j] = out.g[j] = out.b[j] = out.a[j] = 1.0f;
    }
}

void Gradient::EvaluateBlend4(const float times[4], GradientColors4& out) const
{
    float scaled[4];
    StartWhite(times, scaled, out);
    // The two passes write separate channels and can run in either order, but both must come after
    // StartWhite, which overwrites all four.
    EvaluateBlendSet(ColorKeySet(*this), scaled, out);
    EvaluateBlendSet(AlphaKeySet(*this), scaled, out);
}

void Gradient::EvaluateFixed4(const float times[4], GradientColors4& out) const
{
    float scaled[4];
    StartWhite(times, scaled, out);
    EvaluateFixedSet(ColorKeySet(*this), scaled, out);
    EvaluateFixedSet(AlphaKeySet(*this), scaled, out);
}

void Gradient::EvaluateColor32x4(const float times[4], PackedColorRGBA out[4]) const
{
    GradientColors4 colors;
    if (m_Mode == kModeBlend)
        EvaluateBlend4(times, colors);
    else
        EvaluateFixed4(times, colors);
    for (int j = 0; j < 4; ++j)
        out[j] = PackedColorRGBA::FromColorRGBA(ColorRGBA(colors.r[j], colors.g[j], colors.b[j], colors.a[j]));
}

// LOD group records, the per-group selection and the renderer fade values.
#include "Runtime/Graphics/Renderer/LODSelection.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
int CountBits(uint32_t x)
{
    return std::popcount(x);
}

// A fade word that holds a zone width: a float above zero.
bool IsFadeZoneWidth(uint32_t word)
{
    return word != 0 && (word & 0x80000000u) == 0;
}
} // namespace

LODGroupRecord MakeEmptyLODGroupRecord()
{
    LODGroupRecord record;
    record.referencePoint = Vector3f::zero;
    record.size = 0.0f;
    record.cullValue = 0.0f;
    record.lodCount = 0;
    for (int i = 0; i < kMaximumLODLevels; ++i)
    {
        record.switchValues[i] = 0.0f;
        record.fadeWords[i] = 0;
    }
    record.group = nullptr;
    record.forcedMask = 0;
    return record;
}

// Refreshes everything but forcedMask, so a forced mask outlives a transform change. The record
// keeps a pointer to the group, which therefore has to outlive it.
void ComputeLODGroupRecord(LODGroupRecord& record, const LODGroupDescription& group, const Vector3f& p, float s)
{
    record.referencePoint = p;
    record.size = s;
    record.group = &group;
    record.cullValue = 0.0f;
    const int32_t n = std::clamp(group.lodCount, 0, int32_t(kMaximumLODLevels));
    record.lodCount = n;

    // SpeedTree LODs switch instantly, all but the last.
    const int32_t exempt = group.fadeMode == kLODFadeModeSpeedTree ? std::max(n - 1, 0) : 0;
    const bool fades = std::fabs(s) > 1e-6f && group.fadeMode != kLODFadeModeNone;
    for (int32_t i = 0; i < n; ++i)
    {
        const LODGroupLevel& lod = group.lods[i];
        // The view height at which the group fills this LOD's share of the screen, the same unit
        // as the distance value c. Size 2 at a relative height of 0.5 gives 4, so the LOD serves c
        // below 4.
        const float switchValue = s / lod.screenRelativeHeight;
        record.switchValues[i] = switchValue;
        record.fadeWords[i] = kLODFadeWordNone;
        record.cullValue = std::max(record.cullValue, switchValue);
        if (!fades)
            continue;
        if (i < exempt)
        {
            record.fadeWords[i] = kLODFadeWordSpeedTree;
            continue;
        }
        // LOD 0 has no nearer LOD to come from. In SpeedTree mode only the last LOD gets here,
        // with i equal to exempt, so it too is denied a fade from the previous one, which switches
        // instantly.
        if (group.animateCrossFading)
            record.fadeWords[i] = i > exempt ? kLODFadeWordAnimatedFromPrevious : kLODFadeWordAnimated;
        else if (i < kMaximumLODLevels - 1)
        {
            const float w = lod.fadeTransitionWidth;
            if (w > 1e-5f)
            {
                // The zone covers the fraction w of the height range between this LOD and the
                // nearer one, with 1 as the upper end for LOD 0. With s = 1, h = 0.25, t = 0.5 and
                // w = 0.5 the fade starts at 1 / 0.375 = 2.67 and ends at 4, a zone of 1.33.
                const float t = i == 0 ? 1.0f : group.lods[i - 1].screenRelativeHeight;
                const float h = lod.screenRelativeHeight;
                const float zone = std::max(0.0f, switchValue - s / (h + w * (t - h)));
                // A zone clamped to 0 has the bits of kLODFadeWordNone and so reads as an instant
                // switch.
                record.fadeWords[i] = std::bit_cast<uint32_t>(zone);
            }
        }
        if (i == kMaximumLODLevels - 1)
        {
            // The last possible LOD has no further LOD to hand over to, and fading it out to culled
            // would need a ninth mask bit.
            if (!lod.renderers.empty())
            {
                core::string message = FormatToTempString("Cross-fading from LOD%d to Culled is disabled.", 7);
                WarningStringObject(message.c_str(), group.instanceID);
            }
            break;
        }
    }
    for (int32_t i = n; i < kMaximumLODLevels; ++i)
    {
        record.switchValues[i] = 0.0f;
        record.fadeWords[i] = kLODFadeWordNone;
    }
}

// The fade is the share of the nearer of the two LODs in the mask. Moving away lets it fall from 1
// to 0, moving closer lets it rise from 0 to 1, so a turn halfway carries on from the same value.
// The first step only sets both bits; later ones move the fade by d.
bool StepAnimatedCrossFade(uint32_t fadeWord, uint32_t b, uint8_t& mask, float& fade, float d)
{
    if (d <= 0.0f)
        return false;
    const uint32_t m = mask;
    if ((fadeWord & 2u) != 0)
    {
        // From the previous (nearer) LOD.
        const uint32_t previous = b >> 1;
        if (previous != 0 && m == previous)
        {
            mask = uint8_t(b | previous);
            fade = 1.0f;
            return true;
        }
        if (previous != 0 && m == (b | previous))
        {
            fade -= d;
            if (fade <= 0.0f)
            {
                mask = uint8_t(b);
                fade = 0.0f;
            }
            return true;
        }
    }
    // The highest bit has no next bit within the 8-bit mask, so LOD 7 can't fade in from a farther
    // state.
    if (b >= (1u << (kMaximumLODLevels - 1)))
        return false;
    const uint32_t next = b << 1;
    if (m == next)
    {
        mask = uint8_t(b | next);
        fade = 0.0f;
        return true;
    }
    if (m == (b | next))
    {
        fade += d;
        if (fade >= 1.0f)
        {
            mask = uint8_t(b);
            fade = 0.0f;
        }
        return true;
    }
    // The old mask is neither the target nor a neighbour of it, for instance after a jump of two
    // LODs or in a new camera state with mask 0.
    return false;
}

namespace
{
inline void SelectGroupLODInline(const LODGroupRecord& record, int32_t a, uint32_t b, uint8_t& mask, float& fade,
                                 float c, float d)
{
    if (record.forcedMask != 0)
    {
        mask = record.forcedMask;
        fade = 0.0f;
        return;
    }
    const int32_t n = record.lodCount;
    if (a >= n || c >= record.cullValue)
    {
        uint32_t culled = 0;
        // Masking out bit 1 matches both animated words. With eight LODs there is no spare bit,
        // and the group is culled with mask 0.
        if (n >= 1 && n <= kMaximumLODLevels - 1 && (record.fadeWords[n - 1] & ~2u) == kLODFadeWordAnimated)
        {
            // The bit past the last LOD: the group fades out to culled.
            culled = 1u << n;
            if (d > 0.0f)
            {
                const uint32_t last = 1u << (n - 1);
                if (mask == last)
                {
                    mask = uint8_t(last | culled);
                    fade = 1.0f;
                    return;
                }
                if (mask == (last | culled))
                {
                    fade -= d;
                    if (fade > 0.0f)
                        return;
                }
            }
        }
        // The culled bit stays set although no renderer lists it: when the group comes back,
        // StepAnimatedCrossFade finds it as the next bit and fades the last LOD in. A mask of 0
        // would make it pop in.
        mask = uint8_t(culled);
        fade = 0.0f;
        return;
    }
    uint32_t bit = b;
    // b has to be the bit of max(a, 0), since bit and i advance together from there.
    for (int32_t i = std::max(a, 0); i < n; ++i, bit <<= 1)
    {
        const float f = record.switchValues[i];
        if (!(f > c))
            continue;
        const uint32_t word = record.fadeWords[i];
        if (IsFadeZoneWidth(word))
        {
            const float w = std::bit_cast<float>(word);
            // Within the zone before the switch value both LODs draw. With f = 8, w = 2 and c = 7
            // the fade is 0.5; for the last LOD the second bit is the culled one.
            if (w > f - c)
            {
                mask = uint8_t(bit | (bit << 1));
                fade = (f - c) / w;
            }
            else
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
        }
        else if (word == kLODFadeWordSpeedTree)
        {
            // Progress through this LOD's own range, 0 where it begins and 1 at its switch value:
            // from 4 to 8, c = 6 gives 0.5. LOD 0 begins at the group's size, so closer views give
            // a negative value, which CalculateLODFade turns into 0.
            const float h = i == 0 ? record.size : record.switchValues[i - 1];
            mask = uint8_t(bit);
            fade = (c - h) / (f - h);
        }
        else if (word == kLODFadeWordAnimated || word == kLODFadeWordAnimatedFromPrevious)
        {
            if (!StepAnimatedCrossFade(word, bit, mask, fade, d))
            {
                mask = uint8_t(bit);
                fade = 0.0f;
            }
        }
        else
        {
            mask = uint8_t(bit);
            fade = 0.0f;
        }
        return;
    }
    // Reached when only LODs nearer than a reach past c. With switch values 10 and 5, a = 1 and c
    // = 7, the cull value of 10 lets the group in but LOD 1 has already ended.
    mask = 0;
    fade = 0.0f;
}
} // namespace

void SelectGroupLOD(const LODGroupRecord& record, int32_t a, uint32_t b, uint8_t& mask, float& fade, float c, float d)
{
    SelectGroupLODInline(record, a, b, mask, fade, c, d);
}

void SelectGroupLODs(const LODGroupRecord* records, size_t first, size_t count, const Vector3f& camera,
                     bool orthographic, float k, int32_t a, uint32_t b, uint8_t* masks, float* fades, float d)
{
    // count is the end index, not a number of groups to visit; masks and fades are indexed by
    // group like the records.
    for (size_t g = first; g < count; ++g)
    {
        const float c = orthographic ? k : k * Magnitude(camera - records[g].referencePoint);
        SelectGroupLODInline(records[g], a, b, masks[g], fades[g], c, d);
    }
}

float CalculateLODFade(uint32_t rendererMask, uint32_t groupMask, float groupFade)
{
    const int bits = CountBits(groupMask);
    // With a single LOD the fade is SpeedTree progress, passed on negated so that its sign sets it
    // apart from a cross-fade share.
    if (bits == 1)
        return std::min(-groupFade, 0.0f);
    // A renderer that is in both LODs of the fade stays fully drawn and gets 0.
    if ((groupMask & ~rendererMask) != 0 && bits <= 2)
    {
        // Never exactly 0, 0.5 or 1: the shaders tell the two halves of a cross-fade apart by the value.
        float x = groupFade;
        x = x <= 0.5f ? std::clamp(x, 0.001f, 0.499f) : std::clamp(x, 0.501f, 0.999f);
        // Shifting the renderer's mask down finds the farther LOD, which takes the remainder. For
        // group mask 0b0110 and fade 0.25, a renderer in 0b0010 gets 0.25 and one in 0b0100 gets
        // 0.75.
        return ((rendererMask >> 1) & groupMask) != 0 ? 1.0f - x : x;
    }
    return 0.0f;
}

float GetLODGroupWorldScale(const Transform& transform)
{
    const Vector3f scale = transform.GetWorldScaleLossy();
    return std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

// A renderer listed in several LODs gets several bits. Bits at or past lodCount stay clear, which
// keeps the culled bit from drawing anything.
uint32_t GetRendererLODMask(const LODGroupDescription& group, int32_t rendererInstanceID)
{
    uint32_t mask = 0;
    const int32_t n = std::clamp(group.lodCount, 0, int32_t(kMaximumLODLevels));
    for (int32_t i = 0; i < n; ++i)
    {
        const dynamic_array<int32_t>& renderers = group.lods[i].renderers;
        if (std::find(renderers.begin(), renderers.end(), rendererInstanceID) != renderers.end())
            mask |= 1u << i;
    }
    return mask;
}

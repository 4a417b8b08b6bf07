// Particle lights: the choice of particles at birth, the pooled light objects rebuilt from the
// template every update, the visible ones for a camera, the checks of stored values and the
// property table.
#include "Modules/ParticleSystem/Modules/LightsModule.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemRuntimeState.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemSettings.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Graphics/Lighting/Lights/Light.h"
#include "Runtime/Graphics/Lighting/Lights/LightCulling.h"
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Both salts go with a particle's own seed, so the range and the intensity curve get separate
// random values, and a particle keeps the same two values from one update to the next.
const uint32_t kRangeSalt = 0xAAA0982Au;
const uint32_t kIntensitySalt = 0x5B5B290Au;
// Reach and intensity below this count as dark in AddVisibleLights, so such a light costs no plane
// tests and takes up none of maxLights.
const float kSkipBelow = 1e-6f;

const ParticlePropertyDescriptor kLightsProperties[] = {
    PARTICLE_MODULE_FIELD(lights, enabled, "LightsModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(lights, ratio, "LightsModule.ratio", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(lights, randomDistribution, "LightsModule.randomDistribution", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(lights, color, "LightsModule.useParticleColor", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(lights, range, "LightsModule.sizeAffectsRange", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(lights, intensity, "LightsModule.alphaAffectsIntensity", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(lights, rangeCurve, "LightsModule.rangeCurve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(lights, rangeCurve.minScalar, "LightsModule.rangeCurve.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(lights, intensityCurve, "LightsModule.intensityCurve.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(lights, intensityCurve.minScalar, "LightsModule.intensityCurve.minScalar",
                          kParticleStoredFloat),
};

// Runs a single value through the four-wide evaluator: the inputs fill the four lanes and lane 0
// is the answer.
float EvaluateAt(const MinMaxCurve& curve, float t, float r)
{
    const float ts[4] = {t, t, t, t}, rs[4] = {r, r, r, r};
    float out[4];
    EvaluateMinMaxCurve4(curve, ts, rs, out);
    return out[0];
}

// The settings every update copies from the template onto each light object.
void CopyTemplateSettings(SharedLightData& target, const SharedLightData& source)
{
    // Colour, intensity, the two ranges and the matrices are absent here because Update works them
    // out per particle. The rest is copied again on every update, since a pooled object may have
    // been made before the template's settings last changed.
    target.m_Type = source.m_Type;
    target.m_CullingMask = source.m_CullingMask;
    target.m_SpotAngle = source.m_SpotAngle;
    target.m_SpotCotangent = source.m_SpotCotangent;
    target.m_SpotInverseCosine = source.m_SpotInverseCosine;
    target.m_Shadows = source.m_Shadows;
    target.m_Cookie = source.m_Cookie;
    target.m_HasCookie = source.m_HasCookie;
    target.m_DrawHalo = source.m_DrawHalo;
    target.m_CookieInfo = source.m_CookieInfo;
    target.m_CookieSize = source.m_CookieSize;
    target.m_ColorTemperature = source.m_ColorTemperature;
    target.m_UseColorTemperature = source.m_UseColorTemperature;
}

// One size for a light from up to three axes, as a geometric mean. With sizes 1, 4 and 16, the
// volume reading gives cbrt(64) = 4, while the flat reading ignores z and gives sqrt(4) = 2.
float CurrentSizeFactor(const ParticleBuffer& buffer, size_t i, bool volumes)
{
    const ParticleTriple& s = buffer.hasCurrentSize ? buffer.currentSize : buffer.size;
    if (!buffer.hasSize3D)
        return s.x[i];
    return volumes ? std::cbrt(s.x[i] * s.y[i] * s.z[i]) : std::sqrt(s.x[i] * s.y[i]);
}

// Rejects a sphere that lies wholly behind one plane. The test leans towards keeping: a sphere
// outside near a corner can pass, and with no planes the answer is visible.
bool SphereVisible(const LightCullingCamera& camera, const Vector3f& center, float radius)
{
    for (int p = 0; p < camera.cullingPlaneCount; ++p)
        if (camera.cullingPlanes[p].GetDistanceToPoint(center) < -radius)
            return false;
    return true;
}
} // namespace

// The template pointer has to be null before the body runs, because ResetToDefaults ends in
// Cleanup, which releases a pointer that isn't null.
LightsModule::LightsModule()
    : sizesAsVolumes(false), templateData(nullptr), templateInstanceID(0), activeLights(kMemParticles),
      freeLights(kMemParticles)
{
    ResetToDefaults();
}

LightsModule::~LightsModule()
{
    Cleanup();
}

void LightsModule::ResetToDefaults()
{
    enabled = false;
    ratio = 0.0f;
    light = PPtr<Light>();
    randomDistribution = true;
    color = true;
    range = true;
    intensity = true;
    rangeCurve.Initialize(kMinMaxCurveConstant, 1.0f);
    intensityCurve.Initialize(kMinMaxCurveConstant, 1.0f);
    maxLights = 20;
    random.Seed(0);
    ratioAccumulator = 0.0f;
    // This drops the template as well, so Update makes no lights until ResolveTemplate has run
    // again.
    Cleanup();
}

void LightsModule::Validate()
{
    // The upper bound of 1 matters to FlagNewParticles: it subtracts at most 1 per particle, so a
    // larger ratio would make the accumulator grow without end.
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    rangeCurve.SetScalar(std::max(rangeCurve.scalar, 0.0f));
    intensityCurve.SetScalar(std::max(intensityCurve.scalar, 0.0f));
    maxLights = std::max(maxLights, 0);
}

// Restarting the generator and the accumulator together makes the same seed pick the same
// particles again in either distribution mode.
void LightsModule::SeedRandom(const ParticleSystemSettings& settings)
{
    random.Seed(settings.randomSeed);
    ratioAccumulator = 0.0f;
}

// An object sits in one of the two lists at a time, and the list owns one reference to it. Lights
// that culling entries still hold outlive this call through the reference taken in
// AddVisibleLights.
void LightsModule::ReleaseLists()
{
    for (SharedLightData* object : activeLights)
        object->Release();
    for (SharedLightData* object : freeLights)
        object->Release();
    activeLights.clear();
    freeLights.clear();
}

// Clearing the pointer and the lists makes a second call harmless, which happens when
// ResetToDefaults is followed by the destructor.
void LightsModule::Cleanup()
{
    if (templateData != nullptr)
        templateData->Release();
    templateData = nullptr;
    templateInstanceID = 0;
    ReleaseLists();
}

void LightsModule::ResolveTemplate()
{
    if (templateData != nullptr)
        templateData->Release();
    templateData = nullptr;
    Light* source = light;
    // With no usable light the template stays null and Update stops early. The stored instance ID
    // is left as it was, so if the same light comes back the pooled copies can still be used.
    if (source == nullptr || source->GetSharedLightDataPtr() == nullptr)
        return;
    templateData = source->GetSharedLightDataPtr();
    // The module's own reference keeps the record alive for the update and culling that read it
    // after this call.
    templateData->Retain();
    // Lights copied from another template are never reused.
    if (source->GetInstanceID() != templateInstanceID)
    {
        ReleaseLists();
        templateInstanceID = source->GetInstanceID();
    }
}

// Chooses which new particles carry a light. Random mode draws for each slot; otherwise the ratio
// is summed and a particle is lit whenever the sum reaches 1, which spaces the lights evenly.
void LightsModule::FlagNewParticles(ParticleBuffer& buffer, size_t first, size_t count)
{
    if (!buffer.hasLightFlags)
        return;
    const size_t end = buffer.GetParticleCount();
    size_t remaining = count;
    // The loop runs to the end of the buffer and not to first + count; in the evenly spaced mode
    // the slots past `count` are cleared. The second bound guards against a flag array shorter
    // than the particle count.
    for (size_t i = first; i < end && i < buffer.lightFlags.GetBitCount(); ++i)
    {
        bool on = false;
        if (!randomDistribution)
        {
            if (remaining > 0)
            {
                --remaining;
                // With a ratio of 0.25 the sum goes 0.25, 0.5, 0.75, 1.0, so the fourth particle
                // is lit and the sum returns to 0. The remainder carries over to the next call, so
                // small emissions still reach the right share.
                ratioAccumulator += ratio;
                if (ratioAccumulator >= 1.0f)
                {
                    on = true;
                    ratioAccumulator -= 1.0f;
                }
            }
        }
        else if (ratio != 0.0f)
            on = ratio >= random.NextFloat();
        // Written for false too, because the slot may still hold the flag of a dead particle. A
        // ratio of 0 is tested apart above, since a draw of exactly 0 would pass the comparison.
        buffer.lightFlags.Set(i, on);
    }
}

// A reference count of 1 means that just this module holds the object. Others stay active, so a
// light that a culling entry still uses isn't overwritten. With counts A 1, B 2, C 1, the pool
// gains A and C and the active list becomes B.
void LightsModule::RecycleLights()
{
    size_t kept = 0;
    for (SharedLightData* object : activeLights)
    {
        if (object->GetRefCount() == 1)
            freeLights.push_back(object);
        else
            activeLights[kept++] = object;
    }
    activeLights.resize_initialized(kept, nullptr);
}

// Hands out an object whose contents are stale or copied from the template; Update must fill it.
// The template must not be null here, because an empty pool leads to copying it.
SharedLightData* LightsModule::TakeLightObject()
{
    SharedLightData* object = nullptr;
    if (!freeLights.empty())
    {
        // The oldest pooled object first.
        object = freeLights.front();
        freeLights.erase(freeLights.begin());
    }
    else
    {
        object = SharedLightData::Copy(*templateData);
        // A copy needs an identity apart from the template and the other copies. It keeps this ID
        // when it is reused from the pool.
        object->m_LightInstanceID = Object::AllocateInstanceID();
    }
    activeLights.push_back(object);
    return object;
}

void LightsModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                          const ParticleSystemModuleSet& modules, const ParticleBuffer& buffer)
{
    // Recycling comes before the early return, so the lights of the last update go back to the
    // pool even when the template has gone.
    RecycleLights();
    if (templateData == nullptr || !buffer.hasLightFlags)
        return;
    const SharedLightData& source = *templateData;
    const bool world = settings.moveWithTransform == kParticleSimulationWorld;
    const Matrix4x4f& toWorld = world ? Matrix4x4f::identity : state.simulationToWorld;
    const Vector3f& es = state.emitterScale;
    // The three axis scales become one uniform factor: (1, 4, 2) gives cbrt(8) = 2. The absolute
    // value handles mirrored emitters, and the floor keeps the factor above 0 when an axis is
    // flattened to 0.
    const float scale = std::max(1e-5f, std::cbrt(std::fabs(es.x * es.y * es.z)));
    const bool volumes = buffer.hasSize3D && sizesAsVolumes;
    const bool point = source.m_Type == kLightPoint;
    const size_t count = std::min<size_t>(buffer.GetParticleCount(), buffer.lightFlags.GetBitCount());
    for (size_t i = 0; i < count; ++i)
    {
        if (!buffer.lightFlags.Test(i))
            continue;
        SharedLightData& object = *TakeLightObject();
        const Vector3f p =
            toWorld.MultiplyPoint3(Vector3f(buffer.position.x[i], buffer.position.y[i], buffer.position.z[i]));
        Matrix4x4f lightToWorld;
        if (point)
            lightToWorld.SetTR(p, Quaternionf());
        else
        {
            Vector3f d(buffer.velocity.x[i] + buffer.animatedVelocity.x[i],
                       buffer.velocity.y[i] + buffer.animatedVelocity.y[i],
                       buffer.velocity.z[i] + buffer.animatedVelocity.z[i]);
            const float length = Magnitude(d);
            // A particle at rest has no direction, so it gets the x axis in place of a division by
            // almost nothing.
            d = length > 1e-5f ? d / length : Vector3f(1.0f, 0.0f, 0.0f);
            d = toWorld.MultiplyVector3(d);
            Quaternionf q;
            // Straight along the up vector the first look rotation has no answer.
            if (!LookRotationToQuaternion(d, Vector3f(0.0f, 1.0f, 0.0f), q) &&
                !LookRotationToQuaternion(d, Vector3f(1.0f, 0.0f, 0.0f), q))
                q = Quaternionf();
            lightToWorld.SetTR(p, q);
        }
        object.m_LocalToWorld = lightToWorld;
        lightToWorld.InvertAffine(object.m_WorldToLocal);

        ParticleRecord record;
        buffer.GetParticleRecords(&record, 1, i);
        const float life = record.startLifetime;
        // Age as a share of the lifetime: 4 seconds with 1 remaining gives 0.75. A lifetime of 0
        // reads the curves at their start.
        const float t = life != 0.0f ? (life - record.remainingLifetime) / life : 0.0f;
        const float r = EvaluateAt(rangeCurve, t, ParticleRandom01(record.randomSeed, kRangeSalt));
        const float k = EvaluateAt(intensityCurve, t, ParticleRandom01(record.randomSeed, kIntensitySalt));
        object.m_Color = source.m_Color;
        object.m_Intensity = k * source.m_Intensity;
        if (color || intensity)
        {
            // The colour is built in order: start colour, then the colour module, then colour by
            // speed on top of that result. Swapping the two calls could change the light.
            PackedColorRGBA c = PackedColorRGBA::FromUInt32(record.color);
            if (modules.color.enabled)
                modules.color.UpdateSingle(record, c);
            if (modules.colorBySpeed.enabled)
                modules.colorBySpeed.UpdateSingle(record, c);
            if (color)
                object.m_Color = ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            // Alpha dims the light: with a curve value of 1, a template intensity of 2 and alpha
            // 51, the result is 2 * 51 / 255 = 0.4.
            if (intensity)
                object.m_Intensity = k * source.m_Intensity * float(c.a) / 255.0f;
        }
        float base = source.m_Type == kLightArea ? source.m_AreaRange : source.m_Range;
        if (range)
            base *= CurrentSizeFactor(buffer, i, volumes);
        // The branch reads the template's type, because a reused object still has its old type
        // until CopyTemplateSettings runs below. A range of 10, size 0.5, curve value 1 and
        // emitter scale 2 give 2 * 1 * 5 = 10.
        if (source.m_Type == kLightArea)
            object.m_AreaRange = scale * r * base;
        else
            object.m_Range = scale * r * base;
        CopyTemplateSettings(object, source);
    }
}

void LightsModule::AddVisibleLights(const LightCullingCamera& camera, int32_t lightType,
                                    dynamic_array<ActiveLight>& entries, int32_t& count) const
{
    if (templateData == nullptr || templateData->m_Type != lightType)
        return;
    const SharedLightData& source = *templateData;
    // These tests use the template's values and so settle the question for the whole list before
    // any light is visited.
    if (GetLightBakeType(source) == 2 || (source.m_CullingMask & camera.cullingMask) == 0 ||
        source.m_Intensity < 0.001f)
        return;
    int32_t added = 0;
    for (SharedLightData* object : activeLights)
    {
        const float reach = object->m_Type == kLightArea ? object->m_AreaRange : object->m_Range;
        if (reach < kSkipBelow || object->m_Intensity < kSkipBelow)
            continue;
        // Derived values are refreshed here because Update has changed the matrices, range and
        // settings they may depend on.
        object->UpdateDerivedData();
        const Vector3f center = object->m_LocalToWorld.GetPosition();
        if (!SphereVisible(camera, center, reach))
            continue;
        ActiveLight entry;
        // This reference belongs to the entry. It lifts the count above 1, which keeps
        // RecycleLights from reusing the object while the entry is alive.
        object->Retain();
        entry.light = object;
        entry.visible = 1;
        entry.type = object->m_Type;
        entry.cullingMask = object->m_CullingMask;
        entry.renderMode = object->m_RenderMode;
        entry.position = center;
        entry.range = reach;
        entry.boundingSphere = Vector4f(center.x, center.y, center.z, reach);
        entry.boundsCenter = center;
        entry.boundsExtents = Vector3f(reach, reach, reach);
        entries.push_back(std::move(entry));
        ++count;
        ++added;
        // `added` counts this call alone, whereas `count` is the caller's running total. Lights
        // that were skipped or culled don't use up the limit, and list order decides which ones
        // make it.
        if (added == maxLights)
            break;
    }
}

LightsModulePropertyBindings::LightsModulePropertyBindings()
    : TableModulePropertyBindings(kLightsProperties, int32_t(sizeof(kLightsProperties) / sizeof(kLightsProperties[0])))
{
}

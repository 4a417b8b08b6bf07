// The tree-wind manager, its local-wind pool, the shader names and the property templates.
#include "Modules/Wind/TreeWindManager.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FixedSizeBlockPool.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
// The tree-wind shader names: the fifteen vectors, then "_ST_WindAnimation" and "_WindEnabled".
struct TreeWindPropertyNames
{
    // The vector names are an array of literals set by constant initialisation, so this static
    // object can read them during start-up whatever the order of the other static constructors.
    TreeWindPropertyNames()
    {
        for (int i = 0; i < kTreeWindVectorCount; ++i)
            vectors[i].Init(kTreeWindVectorNames[i]);
        animation.Init("_ST_WindAnimation");
        enabled.Init("_WindEnabled");
    }
    FastPropertyName vectors[kTreeWindVectorCount];
    FastPropertyName animation;
    FastPropertyName enabled;
};
TreeWindPropertyNames s_Names;

TreeWindManager* s_Manager = nullptr;
FixedSizeBlockPool* s_LocalWindPool = nullptr;
uint32_t s_TemplateHashes[2] = {0, 0};
} // namespace

// The global wind's time starts at -1 and m_Time at 0, so the first Update finds them different
// and computes the wind.
TreeWindManager::TreeWindManager(FixedSizeBlockPool* localWindPool)
    : m_TreeWinds(kMemWind), m_LocalWinds(kMemWind), m_LocalWindPool(localWindPool), m_GlobalWind(Vector3f::zero),
      m_GlobalWindTime(-1.0), m_Time(0.0)
{
}

// Local winds were built in pool blocks by placement new, so each is destroyed by hand and its
// block handed back; the pool must still exist here. Registered tree winds belong to their callers
// and are left alone.
TreeWindManager::~TreeWindManager()
{
    for (LocalTreeWind* wind : m_LocalWinds)
    {
        wind->~LocalTreeWind();
        m_LocalWindPool->Deallocate(wind);
    }
}

// Registering twice keeps one entry. Only the address is stored, so the wind must stay in place
// until it is unregistered.
void TreeWindManager::RegisterTreeWind(TreeWind& wind)
{
    for (const Entry& entry : m_TreeWinds)
    {
        if (entry.wind == &wind)
            return;
    }
    m_TreeWinds.push_back(Entry{&wind, 0});
}

void TreeWindManager::UnregisterTreeWind(TreeWind& wind)
{
    for (size_t i = 0; i < m_TreeWinds.size(); ++i)
    {
        if (m_TreeWinds[i].wind == &wind)
        {
            m_TreeWinds.erase(m_TreeWinds.begin() + i);
            return;
        }
    }
}

// Only marks the entry, and the next Update clears the mark. An unregistered wind is ignored;
// local winds are not searched, as they carry their own flag.
void TreeWindManager::RequestUpdate(TreeWind& wind)
{
    for (Entry& entry : m_TreeWinds)
    {
        if (entry.wind == &wind)
            entry.updateRequested = 1;
    }
}

LocalTreeWind* TreeWindManager::AcquireLocalWind(const WindBox& box)
{
    if (m_LocalWindPool == nullptr)
        return nullptr;
    void* block = m_LocalWindPool->Allocate(sizeof(LocalTreeWind));
    // An allocation that yields no block is passed on as null, so callers need to check the result
    // even when a pool exists.
    if (block == nullptr)
        return nullptr;
    LocalTreeWind* wind = new (block) LocalTreeWind();
    wind->box = box;
    m_LocalWinds.push_back(wind);
    return wind;
}

void TreeWindManager::ReleaseLocalWind(LocalTreeWind* wind)
{
    // Only a wind still in the list is destroyed, so null or a pointer already released does
    // nothing. The entry leaves the list before its block goes back to the pool.
    LocalTreeWind** found = std::find(m_LocalWinds.begin(), m_LocalWinds.end(), wind);
    if (wind == nullptr || found == m_LocalWinds.end())
        return;
    m_LocalWinds.erase(found);
    wind->~LocalTreeWind();
    m_LocalWindPool->Deallocate(wind);
}

void TreeWindManager::UpdateOne(TreeWind& wind, const Vector3f& g, double time)
{
    const float strength = Magnitude(g);
    // Wind this weak has no usable heading and would divide by nearly zero, so the old target
    // direction stays and the strength fades to 0. Otherwise (0.3, 0, 0.4) becomes strength 0.5
    // along (0.6, 0, 0.8).
    if (strength <= 1e-6f)
        wind.SetTarget(wind.GetTargetDirection(), 0.0f);
    else
        wind.SetTarget(g / strength, strength);
    wind.Advance(true, time);
}

void TreeWindManager::Update(double time)
{
    const WindZoneList* zones = GetWindZones();
    if (m_Time != m_GlobalWindTime)
    {
        // Directional zones do not look at the box, so an empty one will do.
        m_GlobalWind = ComputeWindAt(zones, WindBox(), kWindZoneDirectional);
        m_GlobalWindTime = m_Time;
    }
    for (Entry& entry : m_TreeWinds)
    {
        // Winds without a request still take the new time, so their next step covers one update
        // and not the whole gap. Their phases pause meanwhile, while transitions run on absolute
        // time.
        if (entry.updateRequested != 0)
        {
            UpdateOne(*entry.wind, m_GlobalWind, time);
            entry.updateRequested = 0;
        }
        else
            entry.wind->SetLastTime(time);
    }
    for (LocalTreeWind* local : m_LocalWinds)
    {
        if (local->updateRequested != 0)
        {
            UpdateOne(local->wind, m_GlobalWind + ComputeWindAt(zones, local->box, kWindZoneSpherical), time);
            local->updateRequested = 0;
        }
        else
            local->wind.SetLastTime(time);
    }
    m_Time = time;
}

TreeWindManager* GetTreeWindManager()
{
    return s_Manager;
}

FixedSizeBlockPool* GetSpeedTreeLocalWindPool()
{
    return s_LocalWindPool;
}

// Any variant other than the reduced one builds the full template. The reserved counts are the
// float plus its vectors: 1 + 3 and 1 + 15.
void BuildTreeWindPropertyTemplate(ShaderPropertySheet& sheet, int32_t variant)
{
    sheet.Clear(true);
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    if (variant == kTreeWindTemplateReduced)
    {
        sheet.ReserveProperties(4);
        sheet.SetFloat(s_Names.enabled.index, 0, 0.0f);
        sheet.SetVector(s_Names.vectors[kTreeWindVector].index, zero, 0);
        sheet.SetVector(s_Names.vectors[kTreeWindGlobal].index, zero, 0);
        sheet.SetVector(s_Names.vectors[kTreeWindBranchAdherences].index, zero, 0);
    }
    else
    {
        sheet.ReserveProperties(16);
        sheet.SetFloat(s_Names.enabled.index, 0, 0.0f);
        for (const FastPropertyName& name : s_Names.vectors)
            sheet.SetVector(name.index, zero, 0);
    }
    sheet.ComputeHash();
}

uint32_t GetTreeWindTemplateLayoutHash(int32_t variant)
{
    return variant == 0 || variant == 1 ? s_TemplateHashes[variant] : 0;
}

void InitTreeWindModule()
{
    // The pool comes first because the manager is given its pointer. Blocks have the size of one
    // LocalTreeWind, which is what AcquireLocalWind asks for.
    if (s_LocalWindPool == nullptr)
        s_LocalWindPool = EngineNew<FixedSizeBlockPool>(kMemWind, kMemWind, "SpeedTreeLocalWind",
                                                        int(sizeof(LocalTreeWind)), 64 * 1024);
    if (s_Manager == nullptr)
        s_Manager = EngineNew<TreeWindManager>(kMemWind, s_LocalWindPool);
    for (int32_t variant = 0; variant < 2; ++variant)
    {
        // The sheet is temporary; only its layout hash is kept, at the index of its variant.
        ShaderPropertySheet sheet(kMemWind);
        BuildTreeWindPropertyTemplate(sheet, variant);
        s_TemplateHashes[variant] = sheet.GetLayoutHash();
    }
}

void ShutdownTreeWindModule()
{
    // The manager goes before the pool, since its destructor returns blocks to it. Clearing both
    // pointers lets a later start-up create them again.
    EngineDelete(s_Manager, kMemWind);
    s_Manager = nullptr;
    EngineDelete(s_LocalWindPool, kMemWind);
    s_LocalWindPool = nullptr;
    s_TemplateHashes[0] = s_TemplateHashes[1] = 0;
}

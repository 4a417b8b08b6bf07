// The custom render textures' frame step: dependency order, initialisation and zone drawing.
#include "Runtime/Graphics/Texture/CustomRenderTextureManager.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxStates.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Materials/MaterialBlit.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Texture/CustomRenderTexture.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureCopy.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"

namespace
{
// Runs the frame step for the registered custom render textures: it first catches up with changed
// zones, buffers and materials, then draws initial contents, then draws updates so that a texture
// follows those it reads. Work is handed over through lists of plain pointers; the one-off lists
// are emptied after drawing, while the every-frame and real-time lists persist. Dependencies are
// instance IDs held on both sides, the reader's and the read one's, so the two sets have to change
// together. With double buffering, zones are drawn into the second buffer while the material reads
// the texture itself.
const uint32_t kBlitMaterialHideFlags = 61;
// The depth comparison that always passes.
const uint8_t kDepthFuncAlways = 8;

CustomRenderTextureManager* s_Manager = nullptr;

// Looked up, never queued: a name asked for before the registry exists stays -1 (the pending list
// would keep the caller's address).
FastPropertyName Named(const char* name)
{
    FastPropertyName property;
    property.index = GetPropertyNameID(name);
    return property;
}

bool IsCube(const CustomRenderTexture& texture)
{
    return texture.GetTexture().GetDesc().dimension == kTexDimCUBE;
}

bool Is3D(const CustomRenderTexture& texture)
{
    return texture.GetTexture().GetDesc().dimension == kTexDim3D;
}

// Where a face or layer is drawn: the second buffer when double buffered, else the texture.
RenderTexture& DrawTarget(const CustomRenderTexture& texture)
{
    // If the second buffer could not be made, drawing falls back to the texture itself.
    RenderTexture* second = texture.GetSettings().doubleBuffered ? texture.GetSecondBuffer() : nullptr;
    return second != nullptr ? *second : texture.GetTexture();
}

void ActivateFace(RenderTexture& target, const CustomRenderTexture& texture, int face)
{
    // A cube passes its face in the third argument and a 3D texture its layer in the fourth;
    // otherwise those hold -1 and 0.
    RenderTexture::ActivateAsTarget(&target, 0, IsCube(texture) ? face : -1, Is3D(texture) ? face : 0);
}

void OnDeviceInitializedCallback()
{
    // A plain function is registered as the callback, so it reaches the manager through the static
    // pointer.
    if (s_Manager != nullptr)
        s_Manager->OnDeviceInitialized();
}
} // namespace

CustomRenderTextureManager::CustomRenderTextureManager()
{
    ResolvePropertyNames();
}

// The manager may be made before the property names' registry: the names are looked up again with
// the resources.
void CustomRenderTextureManager::ResolvePropertyNames()
{
    m_CentersName = Named("CustomRenderTextureCenters");
    m_SizesAndRotationsName = Named("CustomRenderTextureSizesAndRotations");
    m_PrimitiveIDsName = Named("CustomRenderTexturePrimitiveIDs");
    m_ParametersName = Named("CustomRenderTextureParameters");
    m_InfoName = Named("_CustomRenderTextureInfo");
    m_SelfTexture2DName = Named("_SelfTexture2D");
    m_SelfTexture3DName = Named("_SelfTexture3D");
    m_SelfTextureCubeName = Named("_SelfTextureCube");
    m_ColorName = Named("_Color");
}

CustomRenderTextureManager::~CustomRenderTextureManager()
{
    // The reference is resolved first, so nothing is destroyed when no material was made.
    if (Material* material = m_BlitMaterial)
        DestroyObjectImmediate(material, true);
}

Material* CustomRenderTextureManager::GetBlitMaterial() const
{
    return m_BlitMaterial;
}

void CustomRenderTextureManager::AddOnce(TextureList& list, CustomRenderTexture& texture)
{
    // Keeps a texture at most once per list, so repeated requests before the next frame step lead
    // to one draw from that list.
    if (std::find(list.begin(), list.end(), &texture) == list.end())
        list.push_back(&texture);
}

void CustomRenderTextureManager::Register(CustomRenderTexture& texture)
{
    AddOnce(m_All, texture);
    // A real-time mode puts the texture in the lasting list; the other modes give it one
    // initialisation at the next frame step.
    if (texture.GetSettings().initializationMode == kCustomRenderTextureRealtime)
        AddOnce(m_InitializeEveryFrame, texture);
    else
        AddOnce(m_InitializeOnce, texture);
    if (texture.GetSettings().updateMode == kCustomRenderTextureRealtime)
    {
        // The newcomer goes to the end of the list, which may be ahead of nothing that reads it,
        // so the order has to be worked out again before the next draw.
        AddOnce(m_Realtime, texture);
        m_RealtimeNeedsSort = true;
    }
    // The reads are looked up at the next frame step rather than now, so textures registered in
    // the meantime are found too.
    AddOnce(m_RebuildDependencies, texture);
}

void CustomRenderTextureManager::Unregister(CustomRenderTexture& texture)
{
    // The lists hold plain pointers, which would dangle if the texture stayed in one of them after
    // its destruction.
    for (TextureList* list :
         {&m_All, &m_InitializeOnce, &m_InitializeEveryFrame, &m_Realtime, &m_UpdateOnce, &m_RebuildDependencies})
    {
        CustomRenderTexture** found = std::find(list->begin(), list->end(), &texture);
        if (found != list->end())
            list->erase(found);
    }
    // No other texture keeps naming it.
    const int32_t id = texture.GetInstanceID();
    // The texture has already left m_All, so the lookup cannot return it, and the erase changes
    // another texture's set rather than the one being walked.
    for (int32_t dependency : texture.m_Dependencies)
        if (CustomRenderTexture* other = FindByInstanceID(dependency))
            other->m_Dependents.erase(id);
    for (int32_t dependent : texture.m_Dependents)
        if (CustomRenderTexture* other = FindByInstanceID(dependent))
            other->m_Dependencies.erase(id);
    texture.m_Dependencies.clear();
    texture.m_Dependents.clear();
}

void CustomRenderTextureManager::RequestInitialize(CustomRenderTexture& texture)
{
    // Only queues the texture; it is drawn in the next frame step, ahead of the updates.
    AddOnce(m_InitializeOnce, texture);
}

void CustomRenderTextureManager::RequestUpdate(CustomRenderTexture& texture)
{
    // Queued for the next frame step, where the list is sorted so that the order of requests does
    // not decide who is drawn first.
    AddOnce(m_UpdateOnce, texture);
}

CustomRenderTexture* CustomRenderTextureManager::FindByInstanceID(int32_t instanceID) const
{
    // Only registered custom textures are found. An ordinary texture gives null, which is how it
    // stays out of the dependency sets.
    for (CustomRenderTexture* texture : m_All)
        if (texture->GetInstanceID() == instanceID)
            return texture;
    return nullptr;
}

void CustomRenderTextureManager::RebuildDependencies(CustomRenderTexture& texture)
{
    const int32_t id = texture.GetInstanceID();
    // The old links are withdrawn first, or a texture that is no longer read would go on naming
    // this one as a dependent. This texture's own dependents are left alone, since they are
    // maintained when their readers are rebuilt.
    for (int32_t dependency : texture.m_Dependencies)
        if (CustomRenderTexture* other = FindByInstanceID(dependency))
            other->m_Dependents.erase(id);
    texture.m_Dependencies.clear();
    const auto consider = [&](const Texture* read)
    {
        // Reading its own content does not count as a dependency; otherwise the texture would have
        // to wait for itself.
        if (read == nullptr || read->GetInstanceID() == id)
            return;
        if (CustomRenderTexture* other = FindByInstanceID(read->GetInstanceID()))
        {
            texture.m_Dependencies.insert(other->GetInstanceID());
            other->m_Dependents.insert(id);
        }
    };
    const CustomRenderTextureSettings& settings = texture.GetSettings();
    consider(settings.initializationTexture);
    // Both materials are scanned, whichever initialisation source is selected, so the
    // initialisation material's textures count even when it is not being used.
    for (const Material* material :
         {(const Material*)settings.material, (const Material*)settings.initializationMaterial})
        if (material != nullptr)
            for (const auto& entry : material->GetSavedProperties().m_TexEnvs)
                consider(entry.second.m_Texture);
}

void CustomRenderTextureManager::SortByDependencies(TextureList& textures) const
{
    // A texture must follow every texture of the list it reads, directly or through other custom
    // textures, unless that one reads it back, and textures reading none come first. That relation
    // is a strict partial order, kept without exception by a stable topological sort (the earliest
    // ready texture first). Textures that read each other in a cycle are also ordered along the
    // cycle's own reads, and where those go round, the cycle is cut at its earliest texture in the
    // list: that one goes first and the others follow what they read, so that only one read in the
    // cycle sees last frame's content.
    const size_t count = textures.size();
    // From here on textures are handled by their position in the list, and this array maps
    // positions to IDs.
    std::vector<int32_t> listed(count);
    for (size_t i = 0; i < count; ++i)
        listed[i] = textures[i]->GetInstanceID();
    auto listIndex = [&](int32_t id)
    {
        const auto found = std::find(listed.begin(), listed.end(), id);
        // The list's length stands for an ID that is not in it, as valid positions end at count -
        // 1.
        return found == listed.end() ? count : size_t(found - listed.begin());
    };
    // reads[i][j]: i reads j through any chain; readsNext[i][j]: through textures off the list only.
    std::vector<std::vector<bool>> reads(count, std::vector<bool>(count, false));
    std::vector<std::vector<bool>> readsNext(count, std::vector<bool>(count, false));
    for (size_t i = 0; i < count; ++i)
    {
        std::set<int32_t> seen;
        // The second of each pair: whether the chain so far passed a texture of the list.
        std::vector<std::pair<int32_t, bool>> pending;
        // The walk begins with the direct reads, before which no listed texture can have been
        // passed.
        for (int32_t id : textures[i]->m_Dependencies)
            pending.push_back({id, false});
        // An ID may be visited once with each flag, because a chain that passed a listed texture
        // means something different from one that did not. This also ends the walk when the reads
        // form a cycle.
        std::set<std::pair<int32_t, bool>> visited;
        while (!pending.empty())
        {
            const std::pair<int32_t, bool> entry = pending.back();
            pending.pop_back();
            if (!visited.insert(entry).second)
                continue;
            seen.insert(entry.first);
            const size_t j = listIndex(entry.first);
            // If A reads X and X reads B, with X off the list, B is a next read of A. With X on
            // the list, B is recorded only in reads, and X is the next read.
            if (j != count && j != i && !entry.second)
                readsNext[i][j] = true;
            // Once a chain has passed a listed texture the flag stays set for everything behind
            // it. An ID that is no longer registered ends its chain.
            if (const CustomRenderTexture* next = FindByInstanceID(entry.first))
                for (int32_t id : next->m_Dependencies)
                    pending.push_back({id, entry.second || j != count});
        }
        // A chain may lead back to its own start, which is left out here so that no texture is
        // ordered against itself.
        for (size_t j = 0; j < count; ++j)
            reads[i][j] = j != i && seen.count(listed[j]) != 0;
    }
    // firm[j][i]: j comes before i, always; cyclic[j][i]: j comes before i unless the cycle is cut there.
    std::vector<int> waitingFirm(count, 0), waitingCyclic(count, 0);
    std::vector<std::vector<bool>> firm(count, std::vector<bool>(count, false));
    std::vector<std::vector<bool>> cyclic(count, std::vector<bool>(count, false));
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j)
        {
            if (i == j)
                continue;
            // Inside a cycle each texture reaches the other, so neither direction is firm and the
            // pair is left to the cyclic rule below.
            const bool readsFirst = reads[i][j] && !reads[j][i];
            // Applies to unrelated pairs too: a texture without dependencies goes ahead of one
            // that has some.
            const bool plainFirst = textures[j]->m_Dependencies.empty() && !textures[i]->m_Dependencies.empty();
            if (readsFirst || plainFirst)
            {
                firm[j][i] = true;
                // The counters hold how many textures must still be placed before i; it is ready
                // when both are zero.
                ++waitingFirm[i];
            }
            else if (readsNext[i][j] && reads[j][i])
            {
                cyclic[j][i] = true;
                ++waitingCyclic[i];
            }
        }
    TextureList sorted;
    sorted.reserve(count);
    std::vector<bool> placed(count, false);
    for (size_t round = 0; round < count; ++round)
    {
        size_t next = 0;
        // Each round scans from the front, so the earliest ready texture wins. Take the list A, B,
        // C where only A reads, namely C: A waits for both B and C, so the rounds place B, then C,
        // then A.
        while (next < count && (placed[next] || waitingFirm[next] != 0 || waitingCyclic[next] != 0))
            ++next;
        // Every texture left waits, so some wait on each other: cut at the earliest one that waits
        // on nothing but its cycle. The firm order has no cycles, so there is one.
        if (next == count)
        {
            // If A and B read each other, both wait on one cyclic read and neither is ready. A is
            // taken as the earliest, which brings B's counter to zero for the next round.
            next = 0;
            while (next < count && (placed[next] || waitingFirm[next] != 0))
                ++next;
        }
        if (next == count)
        {
            // Unreachable for a strict partial order; keep whatever is left in its order.
            for (size_t i = 0; i < count; ++i)
                if (!placed[i])
                    sorted.push_back(textures[i]);
            break;
        }
        placed[next] = true;
        sorted.push_back(textures[next]);
        // Placing a texture releases those that waited for it. One placed by a cut may still have
        // a cyclic count of its own, which no longer matters because the scans test placed first.
        for (size_t i = 0; i < count; ++i)
        {
            if (firm[next][i])
                --waitingFirm[i];
            if (cyclic[next][i])
                --waitingCyclic[i];
        }
    }
    textures = sorted;
}

void CustomRenderTextureManager::CreateResources()
{
    ResolvePropertyNames();
    // This method runs again when the device is initialised. A material that still exists is kept,
    // while the depth state is created anew.
    if ((Material*)m_BlitMaterial == nullptr)
    {
        const ScriptMapper* mapper = GetScriptMapper();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
        // Without the shader a texture initialised from a texture stays as it is.
        if (shader != nullptr)
            m_BlitMaterial = PPtr<Material>(Material::CreateMaterial(shader, kBlitMaterialHideFlags));
    }
    GfxDepthState depth;
    // With depth writes off and a test that passes every time, later zones draw over earlier ones
    // whatever the depth buffer holds.
    depth.depthWrite = 0;
    depth.depthFunc = kDepthFuncAlways;
    m_DepthState = GetGfxDevice().CreateDepthState(depth);
    m_ResourcesCreated = true;
}

void CustomRenderTextureManager::Update(bool force, float deltaTime)
{
    const int32_t frame = GetFrameClock().GetFrameCount();
    // Further calls in the same frame return at once unless they are forced.
    if (frame == m_LastFrameCount && !force)
        return;
    m_LastFrameCount = frame;
    if (!m_ResourcesCreated)
        CreateResources();
    // The links have to be in place before the lists are sorted, because the sort follows nothing
    // else.
    for (CustomRenderTexture* texture : m_RebuildDependencies)
        RebuildDependencies(*texture);
    m_RebuildDependencies.clear();
    // Every texture is brought up to date before anything is drawn, as one may read another. A
    // changed material can add entries to m_UpdateOnce here, and those are drawn in this same
    // step.
    for (CustomRenderTexture* texture : m_All)
        UpdateTexture(*texture, deltaTime);
    // Initial contents come first; in the other order they would overwrite an update drawn in the
    // same step.
    InitializeTextures(m_InitializeOnce);
    InitializeTextures(m_InitializeEveryFrame);
    // The one-off list is filled afresh between steps and so is sorted each time. The real-time
    // list keeps its order and is sorted only when marked.
    UpdateTextures(m_UpdateOnce, true);
    UpdateTextures(m_Realtime, m_RealtimeNeedsSort);
    m_UpdateOnce.clear();
    m_InitializeOnce.clear();
    m_RealtimeNeedsSort = false;
}

void CustomRenderTextureManager::UpdateTexture(CustomRenderTexture& texture, float deltaTime)
{
    // Time is added whether or not an update is due; it returns to zero when the texture is drawn.
    texture.m_ElapsedTime += deltaTime;
    texture.GetTexture().EnsureCreated();
    if (texture.m_ZonesChanged)
    {
        texture.RebuildZones();
        texture.m_ZonesChanged = false;
    }
    // Checked in each step, since the render texture's size or format can change without the
    // settings being edited.
    texture.UpdateSecondBuffer();
    const CustomRenderTextureSettings& settings = texture.GetSettings();
    const Material* material = settings.material;
    const bool fromMaterial = settings.initializationSource == kCustomRenderTextureInitFromMaterial;
    const Material* initialization = fromMaterial ? (const Material*)settings.initializationMaterial : nullptr;
    const uint32_t hash = material != nullptr ? material->ComputeCRC() : 0;
    const uint32_t initializationHash = initialization != nullptr ? initialization->ComputeCRC() : 0;
    // The checksums reveal an edited or exchanged material. The stored values start at 0, which is
    // also the value for no material: a texture without one stays idle, while a first material
    // with a nonzero checksum counts as a change.
    if (hash == texture.m_MaterialHash && (!fromMaterial || initializationHash == texture.m_InitializationMaterialHash))
        return;
    texture.m_MaterialHash = hash;
    texture.m_InitializationMaterialHash = initializationHash;
    // An edited material may refer to other textures, so its reads are collected again at once.
    RebuildDependencies(texture);
    // Real-time textures follow their period instead and are not queued.
    if (settings.updateMode != kCustomRenderTextureRealtime)
        AddOnce(m_UpdateOnce, texture);
}

void CustomRenderTextureManager::InitializeTextures(const TextureList& textures)
{
    if (textures.empty())
        return;
    // Activating faces replaces the current render target, so it is remembered and put back after
    // the loop.
    RenderTexture* previous = GetRenderTextureFromSurface(0);
    for (CustomRenderTexture* texture : textures)
    {
        const RenderTextureDesc& desc = texture->GetTexture().GetDesc();
        // Initialisation covers each face or layer, regardless of the update zones and the cube
        // face mask.
        const int faces = IsCube(*texture) ? 6 : Is3D(*texture) ? desc.volumeDepth : 1;
        const bool second = texture->GetSettings().doubleBuffered && texture->GetSecondBuffer() != nullptr;
        for (int face = 0; face < faces; ++face)
        {
            ActivateFace(DrawTarget(*texture), *texture, face);
            DrawInitialization(*texture, face);
            // With a second buffer the draw above went there, so the texture itself is filled as
            // well. A material that reads the previous content on the first update then finds the
            // initial content.
            if (second)
            {
                ActivateFace(texture->GetTexture(), *texture, face);
                DrawInitialization(*texture, face);
            }
        }
    }
    RenderTexture::ActivateAsTarget(previous);
}

void CustomRenderTextureManager::DrawInitialization(CustomRenderTexture& texture, int face)
{
    const CustomRenderTextureSettings& settings = texture.GetSettings();
    const RenderTextureDesc& desc = texture.GetTexture().GetDesc();
    Material* initialization = settings.initializationMaterial;
    // The order of choice is material, texture, colour. When the source is set to a material but
    // none is assigned, the choice falls through to the other two.
    if (settings.initializationSource == kCustomRenderTextureInitFromMaterial && initialization != nullptr)
    {
        const bool pixels = settings.updateZoneSpace == kCustomRenderTextureZonePixel;
        // The first component tells pixel space from normalised space, the second is the position
        // in depth and the third marks a 3D texture. Layer 2 of 8 in normalised space gives (0,
        // 0.25, 1, 0).
        initialization->SetVector(m_ParametersName, Vector4f(pixels ? 1.0f : 0.0f, float(face) / desc.volumeDepth,
                                                             Is3D(texture) ? 1.0f : 0.0f, 0.0f));
        initialization->SetVector(m_InfoName, Vector4f(desc.width, desc.height, desc.volumeDepth, face));
        BlitWithMaterial(nullptr, nullptr, *initialization, 0);
        return;
    }
    Texture* source = settings.initializationTexture;
    // An assigned texture rules out the plain clear, even when there is no blit material to draw
    // it with.
    if (source != nullptr)
    {
        if (Material* blit = m_BlitMaterial)
        {
            blit->SetColor(m_ColorName, settings.initializationColor);
            BlitWithMaterial(source, nullptr, *blit, 0);
        }
        return;
    }
    GetGfxDevice().Clear(kGfxClearColor, settings.initializationColor, 1.0f, 0);
}

void CustomRenderTextureManager::UpdateTextures(TextureList& textures, bool sort)
{
    if (textures.empty())
        return;
    if (sort)
        SortByDependencies(textures);
    RenderTexture* previous = GetRenderTextureFromSurface(0);
    for (CustomRenderTexture* texture : textures)
    {
        const CustomRenderTextureSettings& settings = texture->GetSettings();
        // The period holds back real-time textures only. At 0.2 seconds per frame and a period of
        // 0.5, the elapsed times 0.2 and 0.4 are skipped and 0.6 draws; the count then restarts
        // from zero, without carrying over the extra 0.1.
        if (settings.updateMode == kCustomRenderTextureRealtime && settings.updatePeriod > texture->m_ElapsedTime)
            continue;
        texture->m_ElapsedTime = 0.0f;
        RenderTexture* second = settings.doubleBuffered ? texture->GetSecondBuffer() : nullptr;
        // The last result lies in the second buffer. Copying it to the texture lets the material
        // read it while new zones are drawn into the buffer.
        if (second != nullptr)
            CopyTexture(second, &texture->GetTexture());
        for (int face : texture->GetUpdateFaces())
        {
            ActivateFace(DrawTarget(*texture), *texture, face);
            DrawUpdate(*texture, face);
        }
        // The target is put back after each texture, so the copy for the next one does not run
        // with this one's surface still active.
        RenderTexture::ActivateAsTarget(previous);
    }
}

void CustomRenderTextureManager::DrawUpdate(CustomRenderTexture& texture, int face)
{
    const CustomRenderTextureSettings& settings = texture.GetSettings();
    Material* material = settings.material;
    PassContext* context = GetGlobalPassContext();
    // Without a material or a pass context nothing is drawn, and the face keeps its content.
    if (material == nullptr || context == nullptr)
        return;
    RenderTexture& target = texture.GetTexture();
    const RenderTextureDesc& desc = target.GetDesc();
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt(0, 0, desc.width, desc.height));
    const bool pixels = settings.updateZoneSpace == kCustomRenderTextureZonePixel;
    material->SetVector(m_InfoName, Vector4f(desc.width, desc.height, desc.volumeDepth, face));
    material->SetVector(m_ParametersName, Vector4f(pixels ? 1.0f : 0.0f, float(face) / desc.volumeDepth,
                                                   Is3D(texture) ? 1.0f : 0.0f, 0.0f));
    // The property is chosen by dimension, so the texture is bound under the name meant for its
    // kind of sampler.
    const FastPropertyName& self = IsCube(texture) ? m_SelfTextureCubeName
                                   : Is3D(texture) ? m_SelfTexture3DName
                                                   : m_SelfTexture2DName;
    // Without double buffering the texture is itself the render target, and reading it while
    // drawing would be a feedback loop, so nothing is bound.
    material->SetTexture(self, settings.doubleBuffered ? &target : nullptr);
    device.SetDepthState(m_DepthState);
    RenderTexture* second = settings.doubleBuffered ? texture.GetSecondBuffer() : nullptr;
    // Start of the current batch in the zone arrays, found by adding up the counts: batches of 16
    // and 4 start at 0 and 16.
    int first = 0;
    const std::vector<CustomRenderTextureZoneBatch>& batches = texture.GetZoneBatches();
    for (size_t b = 0; b < batches.size(); ++b)
    {
        const CustomRenderTextureZoneBatch& batch = batches[b];
        // The first batch needs no copy, because nothing has been drawn to this face yet. Later
        // ones that ask for a swap get the zones drawn so far copied into the texture they read.
        if (b > 0 && batch.needSwap && second != nullptr)
            CopyTexture(second, &target);
        // AddZone limits a batch to kMaxZonesPerBatch, so at most 16 entries are set. They are set
        // before the pass, so that the draw uses this batch's values.
        material->SetVectorArray(m_CentersName, &texture.GetZoneCenters()[first], batch.count);
        material->SetVectorArray(m_SizesAndRotationsName, &texture.GetZoneSizesAndRotations()[first], batch.count);
        material->SetFloatArray(m_PrimitiveIDsName, &texture.GetZonePrimitiveIDs()[first], batch.count);
        material->SetPass(batch.pass == -1 ? settings.shaderPass : batch.pass, *context);
        // No vertex buffer is bound, so the shader has to build the geometry from the vertex
        // index. Six vertices make two triangles per zone, and a batch of 3 zones draws 18.
        device.DrawNullGeometry(kPrimitiveTriangles, 6 * batch.count, 1);
        first += batch.count;
    }
}

void CustomRenderTextureManager::ResetZoneParameters(CustomRenderTexture& texture)
{
    Material* material = texture.GetSettings().material;
    if (material == nullptr)
        return;
    // Covers the largest batch, so all the entries a draw could set start from zero.
    const Vector4f zeros[CustomRenderTexture::kMaxZonesPerBatch] = {};
    const float ids[CustomRenderTexture::kMaxZonesPerBatch] = {};
    material->SetVectorArray(m_CentersName, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material->SetVectorArray(m_SizesAndRotationsName, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material->SetFloatArray(m_PrimitiveIDsName, ids, CustomRenderTexture::kMaxZonesPerBatch);
}

void CustomRenderTextureManager::OnDeviceInitialized()
{
    // The depth state belongs to the device, so it is created before anything is queued for
    // drawing.
    CreateResources();
    for (CustomRenderTexture* texture : m_All)
    {
        ResetZoneParameters(*texture);
        // A new device does not hold the contents drawn earlier, so these textures are queued for
        // initialisation and update again. Real-time ones are skipped because their own lists
        // bring them round.
        if (texture->GetSettings().initializationMode != kCustomRenderTextureRealtime)
            AddOnce(m_InitializeOnce, *texture);
        if (texture->GetSettings().updateMode != kCustomRenderTextureRealtime)
            AddOnce(m_UpdateOnce, *texture);
    }
}

void CreateCustomRenderTextureManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new CustomRenderTextureManager();
    // Registered after the pointer is set, so the callback finds a manager.
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Register(&OnDeviceInitializedCallback);
}

void DestroyCustomRenderTextureManager()
{
    if (s_Manager == nullptr)
        return;
    // Unregistering first means that the callback cannot run on a deleted manager. Once the
    // pointer is cleared, custom textures destroyed later get null and skip unregistering.
    GetGlobalCallbackRegistry().graphicsDeviceCreated.Unregister(&OnDeviceInitializedCallback);
    delete s_Manager;
    s_Manager = nullptr;
}

CustomRenderTextureManager* GetCustomRenderTextureManager()
{
    // Null before creation and after destruction, so callers have to test it, as the custom
    // texture's destructor does.
    return s_Manager;
}

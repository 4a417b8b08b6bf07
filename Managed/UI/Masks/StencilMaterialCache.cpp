/*
 * Hands out copies of materials that carry stencil settings, one copy for each base material and
 * set of settings. Add first turns away requests that need no variant or cannot have one, then
 * searches the shared list and either counts one more hold on a match or builds a copy and appends
 * it. Remove searches the same list by variant and drops one hold, so an Add that returned a
 * variant needs one matching Remove. ClearAll ignores the counts, empties the list and has
 * registered graphics fetch their materials again. The list sits in a managed static field, which
 * ManagedClass must set up before Entries can read it.
 */
#include "Managed/UI/Masks/StencilMaterialCache.h"

#include <string>

#include "Managed/UI/Core/CanvasGraphicRegistry.h"
#include "Managed/UI/EventSystems/PhysicsQueryCache.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/BuiltinShaders/UIDefaultProperties.h"

namespace OrvixEngine::UI
{
namespace
{
using EventSystems::ObjectDisposal;

const int32_t kHideAndDontSave = 61;
const int32_t kStencilKeep = 0;
const int32_t kColorWriteAll = 15;

// Null until ManagedClass has run, so the list is reached through Entries, which runs it first.
KestromField* s_ListField = nullptr;

KestromString* Text(const char* text)
{
    return KestromStringFromUTF8(text);
}

// The first stencil property the material's shader lacks, in the order the shader reads them;
// null when it has all six.
const char* MissingStencilProperty(Material* material)
{
    using namespace UIDefaultProperties;
    // The alpha clip property is left out because Add treats it as optional. When several are
    // missing, the warning names the earliest in this list.
    for (const char* property :
         {kStencilRef, kStencilPassOp, kStencilCompare, kStencilReadMask, kStencilWriteMask, kColorWriteMask})
        if (!material->HasProperty(Text(property)))
            return property;
    return nullptr;
}

// Matches on the identity of the base material and on all six settings, so two base materials that
// look alike still get separate variants. useAlphaClip takes no part because it follows from
// operation and writeMask. A new setting that changes the variant must be compared here too, or
// requests that differ in it would share one material.
StencilMaterialEntry* FindEntry(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                                int32_t readMask, int32_t writeMask, int32_t colorWriteMask)
{
    ManagedList<StencilMaterialEntry>* entries = StencilMaterialCache::Entries();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilMaterialEntry* entry = (*entries)[i];
        if (entry->baseMaterial == baseMat && entry->stencilId == stencilID && entry->operation == operation &&
            entry->compareFunction == compareFunction && entry->readMask == readMask && entry->writeMask == writeMask &&
            entry->colorMask == colorWriteMask)
            return entry;
    }
    return nullptr;
}
} // namespace

KestromClass* StencilMaterialCache::ManagedClass()
{
    // Add has three overloads, and these types pick one by its parameter list when its address is
    // taken.
    typedef Material* (*AddDefaultMasks)(Material*, int32_t, int32_t, int32_t, int32_t);
    typedef Material* (*AddFull)(Material*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    typedef Material* (*AddOlder)(Material*, int32_t);
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<StencilMaterialCache> definition(UIImage(), "OrvixEngine.UI", "StencilMaterialCache",
                                                                nullptr, kKestromClassAbstract);
        definition.Method<static_cast<AddDefaultMasks>(&StencilMaterialCache::Add)>("Add")
            .Method<static_cast<AddFull>(&StencilMaterialCache::Add)>("Add")
            .Method<static_cast<AddOlder>(&StencilMaterialCache::Add)>("Add")
            .Method<&StencilMaterialCache::Remove>("Remove")
            .Method<&StencilMaterialCache::ClearAll>("ClearAll");
        s_ListField = AddManagedStaticField<ManagedList<StencilMaterialEntry>*>(definition.Class(), "m_List");
        return definition.Done();
    }();
    return s_Class;
}

ManagedList<StencilMaterialEntry>* StencilMaterialCache::Entries()
{
    ManagedClass();
    // A reference to the static slot itself, so the assignment below keeps the new list for later
    // calls.
    ManagedList<StencilMaterialEntry>*& entries = ManagedStatic<ManagedList<StencilMaterialEntry>*>(s_ListField);
    if (entries == nullptr)
        entries = ManagedList<StencilMaterialEntry>::New();
    return entries;
}

Material* StencilMaterialCache::Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                                    int32_t colorWriteMask)
{
    return Add(baseMat, stencilID, operation, compareFunction, colorWriteMask, 255, 255);
}

Material* StencilMaterialCache::Add(Material*, int32_t)
{
    return nullptr;
}

Material* StencilMaterialCache::Add(Material* baseMat, int32_t stencilID, int32_t operation, int32_t compareFunction,
                                    int32_t colorWriteMask, int32_t readMask, int32_t writeMask)
{
    // Reference 0 with colour mask 15 returns the base, while reference 0 with colour mask 0 goes
    // on, because switching colour off needs a variant. A null or destroyed base comes back as it
    // was passed in.
    if ((stencilID <= 0 && colorWriteMask == kColorWriteAll) || !Object::op_Implicit(baseMat))
        return baseMat;
    // Tested before the lookup, so a material that fails gets no entry and warns again on every
    // request.
    if (const char* missing = MissingStencilProperty(baseMat))
    {
        const std::string message = "Material " + KestromStringToUTF8(baseMat->get_name()) +
                                    " cannot be drawn masked: its shader has no " + missing + " property";
        Debug::LogWarningMessageInContext(ManagedStringObject(Text(message.c_str())), baseMat);
        return baseMat;
    }
    if (StencilMaterialEntry* existing =
            FindEntry(baseMat, stencilID, operation, compareFunction, readMask, writeMask, colorWriteMask))
    {
        // A hit is one more hold, which the caller gives back through Remove.
        ++existing->count;
        return existing->customMaterial;
    }

    StencilMaterialEntry* entry = StencilMaterialEntry::New();
    // The caller whose request makes the variant is its first holder.
    entry->count = 1;
    entry->baseMaterial = baseMat;
    // The settings go on a copy, so the base material keeps its own values for graphics drawn
    // outside a mask.
    entry->customMaterial = Material::New(baseMat);
    entry->customMaterial->set_hideFlags(kHideAndDontSave);
    entry->stencilId = stencilID;
    entry->operation = operation;
    entry->compareFunction = compareFunction;
    entry->readMask = readMask;
    entry->writeMask = writeMask;
    entry->colorMask = colorWriteMask;
    // Only a variant that writes the stencil clips, so a mask shape writes where it is visible.
    entry->useAlphaClip = operation != kStencilKeep && writeMask > 0;
    // The name spells out the settings to tell variants apart. ForMaskedGraphic(2) on a material
    // named Panel gives "Stencil Ref:3 Op:0 Compare:3 Write:0 Read:3 Colour:15 Clip:off (Panel)".
    const std::string name = "Stencil Ref:" + std::to_string(stencilID) + " Op:" + std::to_string(operation) +
                             " Compare:" + std::to_string(compareFunction) + " Write:" + std::to_string(writeMask) +
                             " Read:" + std::to_string(readMask) + " Colour:" + std::to_string(colorWriteMask) +
                             " Clip:" + (entry->useAlphaClip ? "on" : "off") + " (" +
                             KestromStringToUTF8(baseMat->get_name()) + ")";
    entry->customMaterial->set_name(Text(name.c_str()));

    using namespace UIDefaultProperties;
    Material* custom = entry->customMaterial;
    custom->SetInt(Text(kStencilRef), stencilID);
    custom->SetInt(Text(kStencilPassOp), operation);
    custom->SetInt(Text(kStencilCompare), compareFunction);
    custom->SetInt(Text(kStencilReadMask), readMask);
    custom->SetInt(Text(kStencilWriteMask), writeMask);
    custom->SetInt(Text(kColorWriteMask), colorWriteMask);
    // A shader may lack this property and still get a variant, since the check above does not ask
    // for it.
    if (custom->HasProperty(Text(kAlphaClipOn)))
        custom->SetInt(Text(kAlphaClipOn), entry->useAlphaClip ? 1 : 0);
    // Both branches set the keyword outright, so the result does not depend on the state the copy
    // started in. An inner mask with operation 2 and write mask 3 clips; its children, with
    // operation 0 and write mask 0, do not.
    if (entry->useAlphaClip)
        custom->EnableKeyword(Text(kAlphaClipKeyword));
    else
        custom->DisableKeyword(Text(kAlphaClipKeyword));
    Entries()->Add(entry);
    return custom;
}

void StencilMaterialCache::Remove(Material* customMat)
{
    if (!Object::op_Implicit(customMat))
        return;
    ManagedList<StencilMaterialEntry>* entries = Entries();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilMaterialEntry* entry = (*entries)[i];
        // The search is by variant, so a material with no entry runs through the whole loop and
        // changes nothing.
        if (entry->customMaterial != customMat)
            continue;
        // With two holders the first call leaves a count of 1 and the entry stays; the second
        // reaches 0 and the variant goes.
        if (--entry->count == 0)
        {
            ObjectDisposal::Destroy(entry->customMaterial);
            entry->baseMaterial = nullptr;
            // Later entries move down by one here, which does not upset the loop because the
            // method returns straight after.
            entries->RemoveAt(i);
        }
        return;
    }
}

void StencilMaterialCache::ClearAll()
{
    ManagedList<StencilMaterialEntry>* entries = Entries();
    for (int32_t i = 0; i < entries->Count(); ++i)
    {
        StencilMaterialEntry* entry = (*entries)[i];
        ObjectDisposal::DestroyImmediate(entry->customMaterial);
        entry->baseMaterial = nullptr;
    }
    // Emptied before the graphics are marked, so a request that follows cannot match an entry
    // whose variant is gone.
    entries->Clear();
    // Graphics that held a variant would draw with a destroyed material until they next asked.
    CanvasGraphicRegistry* registry = CanvasGraphicRegistry::Instance();
    // A graphic registered under no canvas is not reached, and its dirty flag stays as it was.
    for (int32_t c = 0; c < registry->m_Canvases->Count(); ++c)
    {
        GraphicSet* graphics = CanvasGraphicRegistry::GetGraphics((*registry->m_Canvases)[c]);
        for (int32_t g = 0; g < graphics->get_Count(); ++g)
            graphics->Get(g)->MarkMaterialDirtyVirtual();
    }
}

namespace
{
const KestromImageRegistrar s_StencilMaterialCacheRegistrar([] { StencilMaterialCache::ManagedClass(); });
} // namespace
} // namespace OrvixEngine::UI

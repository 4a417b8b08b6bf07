/*
 * Makes canvas children in two phases. Child and Behaviour create the native objects and register
 * their local IDs with s_FileReferences, so a stored field of one part can refer to another that
 * is not written yet. Write then hands them all to the file and has to come last; StoredImage and
 * StoredText fill the managed side of a behaviour in between. The package script functions share
 * one table of names and IDs.
 */
#include "Tools/DemoDataBuilder/DemoCanvasParts.h"

#include "Managed/UI/Text/Text.h"
#include "Managed/UI/UIImage.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Scripts/MonoScript.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoCanvasUI.h"
#include "Tools/DemoDataBuilder/DemoEventSystem.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
// The built-in font as the first scene names it (a stand-in for the default resources' object).
OrvixEngine::Font* CanvasBuiltinFont(DemoFile& file)
{
    static TextRendering::Font* s_Font = nullptr;
    if (s_Font == nullptr)
    {
        s_Font = Produce<TextRendering::Font>();
        s_Font->SetDefaultValues();
    }
    s_FileReferences->AddStandIn(*s_Font, file.AddExternal(kDefaultResourcesReference), kBuiltinFontLocalID);
    return CanvasWrapper<OrvixEngine::Font>(s_Font);
}
} // namespace

void AddPackageScriptAssets(DemoFile& file, std::span<const PackageScript> scripts)
{
    for (const PackageScript& script : scripts)
    {
        MonoScript* asset = Produce<MonoScript>();
        asset->SetName(script.name);
        asset->Init(core::string(), core::string(script.name), core::string("OrvixEngine.UI"), core::string(kUIImage),
                    false);
        file.Add(asset, script.localID);
    }
}

void ListPackageScripts(MonoManager& manager, int32_t assetsFile, std::span<const PackageScript> scripts)
{
    // The scripts are appended in table order, under the IDs AddPackageScriptAssets writes them at
    // when it is given the same table.
    for (const PackageScript& script : scripts)
        manager.m_Scripts.push_back(s_FileReferences->Add(assetsFile, script.localID));
}

CanvasPart& CanvasParts::Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size,
                               int64_t localID)
{
    m_Parts.emplace_back();
    CanvasPart& part = m_Parts.back();
    // The object takes this ID, its rect the next and its components those from + 2, so the step
    // of 8 leaves room for six components. From 7800, the first child's components start at 7802
    // and the second child is 7808. An explicit ID leaves m_NextID as it was, and keeping its
    // range free is up to the caller.
    part.localID = localID != 0 ? localID : m_NextID;
    if (localID == 0)
        m_NextID += 8;
    part.gameObject = MakeRectChild(name, parent, part.rect, centre, size);
    s_FileReferences->AddMade(*part.gameObject, part.localID);
    s_FileReferences->AddMade(*part.rect, part.localID + 1);
    return part;
}

MonoBehaviour* CanvasParts::Behaviour(CanvasPart& part, int64_t scriptID, bool withRenderer)
{
    const int64_t id = part.localID + 2 + int64_t(part.components.size());
    if (withRenderer)
    {
        UI::CanvasRenderer* renderer = Produce<UI::CanvasRenderer>();
        s_FileReferences->AddMade(*renderer, id);
        part.components.push_back({renderer, id});
        // The renderer is in the list by now, so the second pass computes the next ID: for a fresh
        // part at 7800, renderer 7802 and behaviour 7803.
        return Behaviour(part, scriptID, false);
    }
    MonoBehaviour* behaviour = MakePackageBehaviour(m_File, scriptID);
    s_FileReferences->AddMade(*behaviour, id);
    part.components.push_back({behaviour, id});
    return behaviour;
}

void CanvasParts::Write()
{
    for (CanvasPart& part : m_Parts)
        for (const auto& component : part.components)
        {
            part.gameObject->AddComponentToList(component.first);
            m_File.Add(component.first, component.second);
        }
    // Backwards, so that children, which are made after their parents, are written before them.
    // m_Parts is not emptied: a second call would add everything again.
    for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
        m_File.Add(it->rect, it->localID + 1);
    for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
        m_File.Add(it->gameObject, it->localID);
}

OrvixEngine::Color CanvasInk()
{
    return OrvixEngine::Color{0.12f, 0.14f, 0.18f, 1.0f};
}

OrvixEngine::UI::Image* StoredImage(MonoBehaviour& behaviour, Sprite* sprite, OrvixEngine::UI::ImageType type)
{
    OrvixEngine::UI::Image* image = MakeStoredInstance<OrvixEngine::UI::Image>(behaviour);
    if (image != nullptr)
    {
        image->m_Sprite = CanvasWrapper<OrvixEngine::Sprite>(sprite);
        image->m_ImageType = type;
    }
    return image;
}

void StoredText(DemoFile& file, MonoBehaviour& behaviour, const char* text, int32_t fontSize)
{
    OrvixEngine::UI::Text* instance = MakeStoredInstance<OrvixEngine::UI::Text>(behaviour);
    if (instance == nullptr)
        return;
    instance->m_Text = KestromStringFromUTF8(text);
    instance->m_Color = CanvasInk();
    instance->m_FontData->set_font(CanvasBuiltinFont(file));
    instance->m_FontData->set_fontSize(fontSize);
    instance->m_FontData->set_alignment(OrvixEngine::TextAnchor::MiddleCenter);
}
} // namespace DemoAuthoring

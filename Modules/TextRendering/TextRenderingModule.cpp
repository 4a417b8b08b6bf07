// The text module's interface forwards to the text mesh cache and the font; its registration
// installs the cache's sweep and flushes into the player and the device, the font's managed
// notice and material query, and the internal calls of the text API.
#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextInternalCalls.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Player/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerStartupServices.h"

namespace TextRendering
{
CachedTextMesh* TextRenderingModule::GetTextMeshGenerator(const uint16_t* text, int32_t length, Font* font,
                                                          int32_t anchor, int32_t alignment, bool richText,
                                                          bool pixelCorrect, PackedColorRGBA color, int32_t size,
                                                          float wrapWidth, float tabSize, float lineSpacing,
                                                          float pixelGrid, int32_t style)
{
    TextMeshRequest request;
    request.text = text;
    request.length = length;
    request.font = font;
    request.anchor = anchor;
    request.alignment = alignment;
    request.richText = richText;
    request.pixelCorrect = pixelCorrect;
    request.color = color;
    request.fontSize = size;
    request.wrapWidth = wrapWidth;
    request.tabSize = tabSize;
    request.lineSpacing = lineSpacing;
    request.pixelGrid = pixelGrid;
    request.fontStyle = style;
    return ::GetTextMeshGenerator(request);
}

Vector2f TextRenderingModule::GetCursorPosition(const CachedTextMesh& mesh, const Rectf& rect, int32_t index)
{
    return mesh.GetCursorPosition(rect, index);
}

int32_t TextRenderingModule::GetCursorIndex(const CachedTextMesh& mesh, const Rectf& rect, const Vector2f& point)
{
    return mesh.GetCursorIndex(rect, point);
}

void TextRenderingModule::FlushCache()
{
    FlushTextMeshCache();
}

int32_t TextRenderingModule::GetCharacterCountInWidth(Font& font, const uint16_t* text, int32_t length, int32_t size,
                                                      int32_t style, float width)
{
    return font.GetImpl().GetCharacterCountInWidth(text, length, size, style, width);
}

namespace
{
TextRenderingModule* s_Module = nullptr;

// The loop calls the per-frame hook with the temporary pool's answer, which the sweep ignores.
void ReleaseUnusedTextMeshes(int32_t, int32_t)
{
    SweepTextMeshCache();
}

// Managed code hears of a rebuilt texture through the font's wrapper; a font that has none (or
// no managed runtime) is not announced. An exception is logged and goes no further.
void InvokeManagedTextureRebuilt(Font& font)
{
    ScriptingObjectPtr wrapper = GetOrCreateScriptingWrapper(&font);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(GetTextRenderingScriptingClasses().fontInvokeTextureRebuilt_Internal);
    if (invocation.method == nullptr)
        return;
    invocation.arguments.AddObject(wrapper);
    invocation.logContextInstanceID = font.GetInstanceID();
    invocation.Invoke();
}

// The stored "_MainTex" of the material, read without loading the texture.
int32_t MaterialMainTextureInstanceID(int32_t materialInstanceID)
{
    Object* object = PPtrResolveInstanceID(materialInstanceID);
    if (object == nullptr || !object->Is<Material>())
        return 0;
    const Material* material = static_cast<const Material*>(object);
    FastPropertyName mainTex;
    mainTex.index = GetPropertyNameID("_MainTex");
    const OrvixPropertySheet::TexEnvMap& textures = material->GetSavedProperties().m_TexEnvs;
    const auto found = textures.find(mainTex);
    return found != textures.end() ? found->second.m_Texture.GetInstanceID() : 0;
}
} // namespace

void CreateTextRenderingModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = EngineNew<TextRenderingModule>(kMemFont);
    SetITextRendering(s_Module);
    GetGlobalCallbackRegistry().levelLoaded.Register(&FlushTextMeshCache);
    // A font whose texture was rebuilt drops the meshes made from the old one; text meshes are laid
    // out again at once, the other requests generate theirs on their next call.
    SetTextMeshRefreshFunction(&RefreshTextMeshes);
    SetFontTextureRebuiltFunction(&InvokeManagedTextureRebuilt);
    SetFontMaterialTextureQuery(&MaterialMainTextureInstanceID);
    // Textures re-created by the device lose the glyphs: every dynamic font starts a new texture,
    // and the meshes made from the old glyphs go.
    CallbackArray<void()>& reloaded = GetGfxTexturesReloadedCallbacks();
    reloaded.Register(&ResetAllDynamicFontTextures);
    reloaded.Register(&FlushTextMeshCache);
}

void DestroyTextRenderingModule()
{
    if (s_Module == nullptr)
        return;
    CallbackArray<void()>& reloaded = GetGfxTexturesReloadedCallbacks();
    reloaded.Unregister(&FlushTextMeshCache);
    reloaded.Unregister(&ResetAllDynamicFontTextures);
    SetFontMaterialTextureQuery(nullptr);
    SetFontTextureRebuiltFunction(nullptr);
    SetTextMeshRefreshFunction(nullptr);
    GetGlobalCallbackRegistry().levelLoaded.Unregister(&FlushTextMeshCache);
    SetITextRendering(nullptr);
    EngineDelete(s_Module, kMemFont);
    s_Module = nullptr;
    FlushTextMeshCache();
}
} // namespace TextRendering

void RegisterTextRenderingModule(ModuleRegistrar& registrar)
{
    registrar.Set(GetPlayerLoopCallbacks().releaseUnusedTextMeshes, &TextRendering::ReleaseUnusedTextMeshes);
    registrar.Set(GetPlayerStartupServices().releaseFonts, &FlushTextMeshCache);
    registrar.AddRegistrationStep(&RegisterTextInternalCalls);
    registrar.AddStartupStep(&TextRendering::CreateTextRenderingModule);
    registrar.AddShutdownStep(&TextRendering::DestroyTextRenderingModule);
}

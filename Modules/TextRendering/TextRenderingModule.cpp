// The text module's interface forwards to the text mesh cache and the font; its registration
// installs the cache's sweep and flushes into the player and the internal calls of the text API.
#include "Modules/TextRendering/TextRenderingModule.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextInternalCalls.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Core/Modules/ModuleInterfaces.h"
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
} // namespace

void CreateTextRenderingModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = EngineNew<TextRenderingModule>(kMemFont);
    SetITextRendering(s_Module);
    GetGlobalCallbackRegistry().levelLoaded.Register(&FlushTextMeshCache);
    // A font whose texture was rebuilt drops the meshes made from the old one; the next requests
    // generate them again.
    SetTextMeshRefreshFunction(&FlushTextMeshCache);
}

void DestroyTextRenderingModule()
{
    if (s_Module == nullptr)
        return;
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

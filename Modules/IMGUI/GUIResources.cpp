// The GUI's shared resources and fallbacks (see GUIResources.h and GUIStyle.h).
#include "Modules/IMGUI/GUIResources.h"

#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/TextRendering/Font.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/GfxDevice/formats/TextureFormat.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Objects/BaseClasses/NewObjectOfClass.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Player/Resources/BuiltinResources.h"

using TextRendering::Font;

namespace
{
// Shared GUI objects are remembered by instance ID rather than by pointer, so one that has been
// destroyed is noticed when its ID no longer resolves. Each getter first tries the remembered ID,
// then creates or loads the object and stores the new ID. Making a clip material first makes sure
// that the clip texture exists, and fonts fall back from the style's own to the set default and
// then to the built-in one.
const uint32_t kGUIMaterialHideFlags = 61;
int32_t s_ClipTexture = 0;
int32_t s_TextureClipMaterial = 0;
int32_t s_TextClipMaterial = 0;
int32_t s_DefaultFont = 0;
int32_t s_StyleDefaultFont = 0;
int32_t s_DefaultSkin = 0;

template <class T> T* Resolve(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // An ID that resolves to an object of another class counts as unresolved, which is what makes
    // the cast valid.
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(T::GetClassTypeRecord()) ? static_cast<T*>(object) : nullptr;
}

// The cache parameter is the caller's static ID, so both materials share this path. A missing
// mapper or shader leaves it untouched, and the next call tries again.
Material* GetClipMaterial(int32_t& cache, const char* shaderName)
{
    if (Material* material = Resolve<Material>(cache))
        return material;
    EnsureGUIClipTexture();
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kGUIMaterialHideFlags);
    cache = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
} // namespace

Texture2D* EnsureGUIClipTexture()
{
    if (Texture2D* texture = Resolve<Texture2D>(s_ClipTexture))
        return texture;
    Texture2D* texture = NewObjectOfClass<Texture2D>(4);
    texture->SetName("OrvixGUIClip");
    texture->SetReadable(true);
    // On failure no ID has been stored yet, so a later call starts over with a new texture.
    if (!texture->InitTexture(16, 16, kTexFormatAlpha8, 0, 1, -1, 0))
        return nullptr;
    // Opaque inside a one-texel transparent border: the clip matrix maps the clip onto 1/16..15/16.
    uint8_t* texels = texture->GetTextureData()->m_Data.data();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texels[y * 16 + x] = (x > 0 && x < 15 && y > 0 && y < 15) ? 255 : 0;
    GLTextureSettings& settings = texture->GetSettingsForWrite();
    // Nearest filtering keeps the clip edge hard, where blending would mix 255 and 0 along it.
    // Clamping makes coordinates beyond 0 to 1 read the transparent border instead of wrapping
    // round to opaque texels.
    settings.m_FilterMode = kTexFilterNearest;
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = kTexWrapClamp;
    texture->ApplySamplerSettings();
    // Has to follow the texel loop, or the upload would miss what it wrote.
    texture->UpdateImageData();
    s_ClipTexture = texture->GetInstanceID();
    if (PassContext* context = GetGlobalPassContext())
    {
        // Set as a global property, so the clip materials need no texture of their own; the early
        // return above means this happens on creation alone.
        FastTexturePropertyName name(GetPropertyNameID("_GUIClipTexture"));
        context->GetProperties().SetTexture(name, texture);
    }
    return texture;
}

Material* GetGUITextureClipMaterial()
{
    return GetClipMaterial(s_TextureClipMaterial, "Hidden/Internal-GUITextureClip");
}

Material* GetGUITextureClipTextMaterial()
{
    return GetClipMaterial(s_TextClipMaterial, "Hidden/Internal-GUITextureClipText");
}

Font* GetDefaultGUIFont()
{
    if (Font* font = Resolve<Font>(s_DefaultFont))
        return font;
    BuiltinResources* resources = GetBuiltinResources();
    Font* font = resources != nullptr
                     ? static_cast<Font*>(resources->GetResource(Font::GetClassTypeRecord(), "Arial.ttf"))
                     : nullptr;
    // Nothing is cached on failure, so each further call tries the load and logs again.
    if (font == nullptr)
    {
        LogString("Couldn't load default font or font material!");
        return nullptr;
    }
    s_DefaultFont = font->GetInstanceID();
    return font;
}

Font* GetGUIStyleFont(const GUIStyle& style)
{
    if (Font* font = Resolve<Font>(style.font))
        return font;
    // Reached when the style's font is 0, gone or not a font; a default that fails the same test
    // leads on to the built-in font.
    if (Font* font = Resolve<Font>(s_StyleDefaultFont))
        return font;
    return GetDefaultGUIFont();
}

void SetDefaultGUIStyleFont(int32_t fontInstanceID)
{
    s_StyleDefaultFont = fontInstanceID;
}

int32_t GetDefaultGUISkinInstanceID()
{
    // Checks that the ID still resolves but not its class. A failed lookup stores 0, which makes
    // the next call search again.
    if (s_DefaultSkin != 0 && PPtrResolveInstanceID(s_DefaultSkin) != nullptr)
        return s_DefaultSkin;
    BuiltinResources* resources = GetBuiltinResources();
    // The skin is a script object (class 114).
    s_DefaultSkin = resources != nullptr ? resources->FindInstanceID(114, "GameSkin/GameSkin.guiskin") : 0;
    return s_DefaultSkin;
}

void ResetGUIResourcesForTests()
{
    // Drops the IDs without destroying the objects behind them.
    s_ClipTexture = s_TextureClipMaterial = s_TextClipMaterial = 0;
    s_DefaultFont = s_StyleDefaultFont = s_DefaultSkin = 0;
}

// The font's calls, its rebuild notification, and the text components' calls.
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextRenderingModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticEvent.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine
{
namespace
{
const InstanceInternalCall<Material*(Font*)> s_GetMaterial("OrvixEngine.Font::get_material");
const InstanceInternalCall<bool(Font*, char16_t)> s_HasCharacter("OrvixEngine.Font::HasCharacter");
const InstanceInternalCall<bool(Font*)> s_GetDynamic("OrvixEngine.Font::get_dynamic");
const InstanceInternalCall<int32_t(Font*)> s_GetFontSize("OrvixEngine.Font::get_fontSize");
const InstanceInternalCall<Material*(GUIText*)> s_GetTextMaterial("OrvixEngine.GUIText::get_material");
const InstanceInternalCall<void(TextMesh*, KestromString*)> s_SetText("OrvixEngine.TextMesh::set_text");

KestromField* s_TextureRebuiltField;

KestromField* TextureRebuilt()
{
    Font::ManagedClass();
    return s_TextureRebuiltField;
}
} // namespace

Material* Font::get_material()
{
    return s_GetMaterial(this);
}

bool Font::HasCharacter(char16_t character)
{
    return s_HasCharacter(this, character);
}

bool Font::get_dynamic()
{
    return s_GetDynamic(this);
}

int32_t Font::get_fontSize()
{
    return s_GetFontSize(this);
}

void Font::add_textureRebuilt(KestromObject* handler)
{
    ManagedStaticEventChange(TextureRebuilt(), TextureRebuiltHandlerClass(), handler, true);
}

void Font::remove_textureRebuilt(KestromObject* handler)
{
    ManagedStaticEventChange(TextureRebuilt(), TextureRebuiltHandlerClass(), handler, false);
}

void Font::InvokeTextureRebuilt_Internal(Font* font)
{
    if (KestromObject* handlers = ManagedStaticEventHandlers(TextureRebuilt()))
    {
        void* arguments[1] = {font};
        KestromDelegateInvoke(handlers, arguments);
    }
    if (font == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    if (font->m_FontTextureRebuildCallback != nullptr)
        KestromDelegateInvoke(font->m_FontTextureRebuildCallback, nullptr);
}

KestromClass* Font::FontTextureRebuildCallbackClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "FontTextureRebuildCallback", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* Font::TextureRebuiltHandlerClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "TextureRebuiltHandler", ManagedTypeRecord<void>(), {ManagedTypeRecord<Font*>()});
    return s_Class;
}

KestromClass* Font::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<Font>(TextRenderingModuleImage(), "OrvixEngine", "Font", ManagedClassOf<Object>(), 0,
                                         0x100101)
                .Field<&Font::m_FontTextureRebuildCallback>("m_FontTextureRebuildCallback", kKestromFieldPrivate)
                .Method<&Font::get_material>("get_material")
                .Method<&Font::HasCharacter>("HasCharacter")
                .Method<&Font::get_dynamic>("get_dynamic")
                .Method<&Font::get_fontSize>("get_fontSize")
                .Method<&Font::add_textureRebuilt>("add_textureRebuilt")
                .Method<&Font::remove_textureRebuilt>("remove_textureRebuilt")
                .Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal")
                .Done();
        s_TextureRebuiltField = AddManagedStaticField<KestromObject*>(klass, "textureRebuilt", 0x11);
        return klass;
    }();
    return s_Class;
}

Material* GUIText::get_material()
{
    return s_GetTextMaterial(this);
}

KestromClass* GUIText::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<GUIText>(TextRenderingModuleImage(), "OrvixEngine", "GUIText",
                                                                   ManagedClassOf<Behaviour>(), 0, 0x100101)
                                       .Method<&GUIText::get_material>("get_material")
                                       .Done();
    return s_Class;
}

void TextMesh::set_text(KestromString* value)
{
    s_SetText(this, value);
}

KestromClass* TextMesh::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<TextMesh>(TextRenderingModuleImage(), "OrvixEngine", "TextMesh",
                                         ManagedClassOf<Component>(), 0, 0x100101)
            .Method<&TextMesh::set_text>("set_text")
            .Done();
    return s_Class;
}
} // namespace OrvixEngine

// The material's calls into the engine, by property ID; the by-name forms convert first.
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Material properties are set and read through engine calls that take an integer property ID. A
// by-name method turns its string into an ID with Shader::PropertyToID and then calls the overload
// of the same name that takes the ID, so each engine call is made in one place. The main colour
// and main texture methods do the same with fixed names. Colours and vectors cross by address,
// other values directly. ManagedClass records both overloads of each pair under one managed name.
const InternalCall<void(Material*, Shader*)> s_CreateWithShader("OrvixEngine.Material::Internal_CreateWithShader");
const InternalCall<void(Material*, Material*)>
    s_CreateWithMaterial("OrvixEngine.Material::Internal_CreateWithMaterial");
const InstanceInternalCall<Shader*(Material*)> s_GetShader("OrvixEngine.Material::get_shader");
const InstanceInternalCall<void(Material*, int32_t, float)> s_SetFloatImpl("OrvixEngine.Material::SetFloatImpl");
const InstanceInternalCall<void(Material*, int32_t, int32_t)> s_SetIntImpl("OrvixEngine.Material::SetIntImpl");
// The template signature has to agree with the engine function behind the name, since the string
// carries no parameter types for the compiler to check. Here the colour is an input; in the
// matching get call the same pointer type is an output.
const InternalCall<void(Material*, int32_t, Color*)> s_SetColorImpl("OrvixEngine.Material::INTERNAL_CALL_SetColorImpl");
const InternalCall<void(Material*, int32_t, Color*)> s_GetColorImpl("OrvixEngine.Material::INTERNAL_CALL_GetColorImpl");
const InstanceInternalCall<void(Material*, int32_t, Texture*)> s_SetTextureImpl("OrvixEngine.Material::SetTextureImpl");
const InstanceInternalCall<Texture*(Material*, int32_t)> s_GetTextureImpl("OrvixEngine.Material::GetTextureImpl");
// Scale and offset are read together as one Vector4, while the call below writes the scale alone.
const InternalCall<void(Material*, int32_t, Vector4*)>
    s_GetTextureScaleAndOffsetImpl("OrvixEngine.Material::INTERNAL_CALL_GetTextureScaleAndOffsetImpl");
const InternalCall<void(Material*, int32_t, Vector2*)>
    s_SetTextureScaleImpl("OrvixEngine.Material::INTERNAL_CALL_SetTextureScaleImpl");
const InstanceInternalCall<bool(Material*, int32_t)> s_HasProperty("OrvixEngine.Material::HasProperty");
const InstanceInternalCall<int32_t(Material*)> s_GetPassCount("OrvixEngine.Material::get_passCount");
const InstanceInternalCall<bool(Material*, int32_t)> s_SetPass("OrvixEngine.Material::SetPass");
const InstanceInternalCall<void(Material*, KestromString*)> s_EnableKeyword("OrvixEngine.Material::EnableKeyword");
const InstanceInternalCall<void(Material*, KestromString*)> s_DisableKeyword("OrvixEngine.Material::DisableKeyword");

const char kMainColor[] = "_Color";
const char kMainTexture[] = "_MainTex";

// Builds a managed string from the C name on each call, then looks up its ID. Code that touches
// the main colour or texture often can fetch the ID once and use the overloads that take it.
int32_t PropertyNamed(const char* name)
{
    return Shader::PropertyToID(KestromStringFromUTF8(name));
}
} // namespace

Material* Material::New(Shader* shader)
{
    // The managed object must exist first, because the engine call receives it as the target to
    // set up. Until that call returns, the object is only allocated.
    auto* material = static_cast<Material*>(KestromAllocateObject(ManagedClass()));
    s_CreateWithShader(material, shader);
    return material;
}

Material* Material::New(Material* source)
{
    auto* material = static_cast<Material*>(KestromAllocateObject(ManagedClass()));
    // The new material comes first and the one to copy from second. Both have the same type, so
    // swapping them would still compile.
    s_CreateWithMaterial(material, source);
    return material;
}

Shader* Material::get_shader()
{
    return s_GetShader(this);
}

Color Material::GetMainColor()
{
    // The ID is an int32_t, so this picks the GetColor overload that goes to the engine and not
    // the one that takes a name.
    return GetColor(PropertyNamed(kMainColor));
}

void Material::SetMainColor(Color value)
{
    SetColor(PropertyNamed(kMainColor), value);
}

Texture* Material::GetMainTexture()
{
    // Returns what GetTexture gives for the "_MainTex" ID, without any check that the material has
    // that property; HasProperty can answer that beforehand.
    return GetTexture(PropertyNamed(kMainTexture));
}

void Material::SetMainTextureScale(Vector2 scale)
{
    SetTextureScale(PropertyNamed(kMainTexture), scale);
}

void Material::SetFloat(KestromString* name, float value)
{
    // Overload resolution on the int32_t result leads to the method below. If PropertyToID
    // returned a string type, this would call itself.
    SetFloat(Shader::PropertyToID(name), value);
}

void Material::SetFloat(int32_t nameID, float value)
{
    s_SetFloatImpl(this, nameID, value);
}

void Material::SetInt(KestromString* name, int32_t value)
{
    SetInt(Shader::PropertyToID(name), value);
}

void Material::SetInt(int32_t nameID, int32_t value)
{
    // The integer is handed over unconverted, so any change of representation happens on the
    // engine's side.
    s_SetIntImpl(this, nameID, value);
}

void Material::SetColor(KestromString* name, Color value)
{
    SetColor(Shader::PropertyToID(name), value);
}

void Material::SetColor(int32_t nameID, Color value)
{
    // The address is that of this method's own copy, so the caller's colour cannot be changed by
    // the call.
    s_SetColorImpl(this, nameID, &value);
}

Color Material::GetColor(KestromString* name)
{
    return GetColor(Shader::PropertyToID(name));
}

Color Material::GetColor(int32_t nameID)
{
    // The zeros are the result whenever the engine leaves the output untouched, so this
    // initialiser must stay.
    Color color{0.0f, 0.0f, 0.0f, 0.0f};
    s_GetColorImpl(this, nameID, &color);
    return color;
}

void Material::SetTexture(KestromString* name, Texture* value)
{
    SetTexture(Shader::PropertyToID(name), value);
}

void Material::SetTexture(int32_t nameID, Texture* value)
{
    // The pointer goes on unchecked, null included; what a null texture means is decided by the
    // engine.
    s_SetTextureImpl(this, nameID, value);
}

Texture* Material::GetTexture(KestromString* name)
{
    return GetTexture(Shader::PropertyToID(name));
}

Texture* Material::GetTexture(int32_t nameID)
{
    return s_GetTextureImpl(this, nameID);
}

void Material::SetTextureScale(KestromString* name, Vector2 scale)
{
    SetTextureScale(Shader::PropertyToID(name), scale);
}

void Material::SetTextureScale(int32_t nameID, Vector2 scale)
{
    // Only x and y are sent, so there is no need to read the current offset first and write it
    // back.
    s_SetTextureScaleImpl(this, nameID, &scale);
}

Vector2 Material::GetTextureScale(KestromString* name)
{
    return GetTextureScale(Shader::PropertyToID(name));
}

Vector2 Material::GetTextureScale(int32_t nameID)
{
    // The engine call fills four floats, so a Vector2 would be too small to receive them. The
    // scale is in x and y: an answer of (2, 3, 0.5, 0) returns (2, 3), and the other two are
    // dropped.
    Vector4 scaleAndOffset{0.0f, 0.0f, 0.0f, 0.0f};
    s_GetTextureScaleAndOffsetImpl(this, nameID, &scaleAndOffset);
    return {scaleAndOffset.x, scaleAndOffset.y};
}

bool Material::HasProperty(KestromString* name)
{
    // The lookup yields an ID for the name in general; whether this material has the property is
    // settled by the overload that takes the ID.
    return HasProperty(Shader::PropertyToID(name));
}

bool Material::HasProperty(int32_t nameID)
{
    return s_HasProperty(this, nameID);
}

int32_t Material::get_passCount()
{
    return s_GetPassCount(this);
}

bool Material::SetPass(int32_t pass)
{
    // The index is passed on as given, with no range check here. The result tells the caller
    // whether the pass was set, so it should be looked at before drawing.
    return s_SetPass(this, pass);
}

void Material::EnableKeyword(KestromString* keyword)
{
    // Keywords go to the engine as strings, unlike properties, and have no overload that takes an
    // ID.
    s_EnableKeyword(this, keyword);
}

void Material::DisableKeyword(KestromString* keyword)
{
    s_DisableKeyword(this, keyword);
}

KestromClass* Material::ManagedClass()
{
    // The address of an overloaded method names no single function. Each typedef spells out one
    // signature, and the casts below use it to choose the overload to record. A new overload needs
    // its own typedef and cast.
    typedef void (Material::*FloatByName)(KestromString*, float);
    typedef void (Material::*FloatByID)(int32_t, float);
    typedef void (Material::*IntByName)(KestromString*, int32_t);
    typedef void (Material::*IntByID)(int32_t, int32_t);
    typedef void (Material::*ColorByName)(KestromString*, Color);
    typedef void (Material::*ColorByID)(int32_t, Color);
    typedef Color (Material::*GetColorByName)(KestromString*);
    typedef Color (Material::*GetColorByID)(int32_t);
    typedef void (Material::*TextureByName)(KestromString*, Texture*);
    typedef void (Material::*TextureByID)(int32_t, Texture*);
    typedef Texture* (Material::*GetTextureByName)(KestromString*);
    typedef Texture* (Material::*GetTextureByID)(int32_t);
    typedef void (Material::*ScaleByName)(KestromString*, Vector2);
    typedef void (Material::*ScaleByID)(int32_t, Vector2);
    typedef Vector2 (Material::*GetScaleByName)(KestromString*);
    typedef Vector2 (Material::*GetScaleByID)(int32_t);
    typedef bool (Material::*HasByName)(KestromString*);
    typedef bool (Material::*HasByID)(int32_t);
    // The four main colour and texture methods are recorded under property accessor names, such as
    // GetMainColor as "get_color", so their C++ and managed names differ. Both overloads of a pair
    // share a name and are told apart by their first parameter, a string or an integer.
    static KestromClass* s_Class =
        ManagedClassDefinition<Material>(CoreModuleImage(), "OrvixEngine", "Material", ManagedClassOf<Object>())
            .Method<&Material::get_shader>("get_shader")
            .Method<&Material::GetMainColor>("get_color")
            .Method<&Material::SetMainColor>("set_color")
            .Method<&Material::GetMainTexture>("get_mainTexture")
            .Method<&Material::SetMainTextureScale>("set_mainTextureScale")
            .Method<static_cast<FloatByName>(&Material::SetFloat)>("SetFloat")
            .Method<static_cast<FloatByID>(&Material::SetFloat)>("SetFloat")
            .Method<static_cast<IntByName>(&Material::SetInt)>("SetInt")
            .Method<static_cast<IntByID>(&Material::SetInt)>("SetInt")
            .Method<static_cast<ColorByName>(&Material::SetColor)>("SetColor")
            .Method<static_cast<ColorByID>(&Material::SetColor)>("SetColor")
            .Method<static_cast<GetColorByName>(&Material::GetColor)>("GetColor")
            .Method<static_cast<GetColorByID>(&Material::GetColor)>("GetColor")
            .Method<static_cast<TextureByName>(&Material::SetTexture)>("SetTexture")
            .Method<static_cast<TextureByID>(&Material::SetTexture)>("SetTexture")
            .Method<static_cast<GetTextureByName>(&Material::GetTexture)>("GetTexture")
            .Method<static_cast<GetTextureByID>(&Material::GetTexture)>("GetTexture")
            .Method<static_cast<ScaleByName>(&Material::SetTextureScale)>("SetTextureScale")
            .Method<static_cast<ScaleByID>(&Material::SetTextureScale)>("SetTextureScale")
            .Method<static_cast<GetScaleByName>(&Material::GetTextureScale)>("GetTextureScale")
            .Method<static_cast<GetScaleByID>(&Material::GetTextureScale)>("GetTextureScale")
            .Method<static_cast<HasByName>(&Material::HasProperty)>("HasProperty")
            .Method<static_cast<HasByID>(&Material::HasProperty)>("HasProperty")
            .Method<&Material::get_passCount>("get_passCount")
            .Method<&Material::SetPass>("SetPass")
            .Method<&Material::EnableKeyword>("EnableKeyword")
            .Method<&Material::DisableKeyword>("DisableKeyword")
            .Done();
    return s_Class;
}

namespace
{
// Makes the class record through the same static as on-demand calls, so whichever comes first
// creates it.
const KestromImageRegistrar s_MaterialRegistrar([] { Material::ManagedClass(); });
} // namespace
} // namespace OrvixEngine

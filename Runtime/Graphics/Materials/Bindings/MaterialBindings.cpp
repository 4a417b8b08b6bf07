// Each call finds the native material behind its wrapper (a null or dead one raises the managed
// null-reference exception) and forwards to it.
#include "Runtime/Graphics/Materials/Bindings/MaterialBindings.h"

#include <cstdio>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/PassContext.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrappers.h"

namespace
{
// Turns calls from managed code into calls on native materials. Most calls resolve their wrapper
// through Self, turn property IDs into names through Property and hand objects back through
// WrapperOf, while the two creation calls bind a new material to the managed object that asked for
// it. SetPass also stores the shader and channels of the pass it applied in two file-level
// variables, which GetScriptPassChannels reads back. Registration goes in steps: the module adds
// RegisterMaterialBindings, which puts RegisterMaterialInternalCalls in the engine's callback
// list, and that one ties names to functions.
Material& Self(ScriptingObjectPtr self)
{
    // The cast also yields null for an object that is not a Material, so a wrapper of the wrong
    // type raises the same exception as a dead one.
    Material* material = dynamic_object_cast<Material>(GetCachedPtrFromScriptingObject(self));
    // The dereference below relies on the raise not returning.
    if (material == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *material;
}

// Unlike Self, this treats null as an ordinary result and leaves it to the caller: the texture
// setter passes it on, while the copying constructor raises.
template <class T> T* NativeOf(ScriptingObjectPtr object)
{
    return dynamic_object_cast<T>(GetCachedPtrFromScriptingObject(object));
}

// The index is set directly, without a lookup by text, so the ID must come from the same property
// name table as the native names.
FastPropertyName Property(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// Null stays null, so a getter gives managed code a null reference and not a wrapper around
// nothing.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingWrapper(object) : nullptr;
}

// The new material answers to the managed object that asked for it.
void Bind(ScriptingObjectPtr self, Material* material)
{
    if (material != nullptr)
        BindScriptingWrapperToObject(self, material);
}
} // namespace

void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader)
{
    // A null shader is not rejected here but handed on to CreateMaterial as null.
    Bind(self, Material::CreateMaterial(NativeOf<Shader>(shader), 0));
}

void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source)
{
    Material* from = NativeOf<Material>(source);
    // CreateMaterialCopy takes a reference, so null has to be stopped first. The exception is
    // raised for the source, not for the object under construction.
    if (from == nullptr)
        RaiseNullReferenceExceptionForObject(source);
    Bind(self, Material::CreateMaterialCopy(*from, 0));
}

ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self)
{
    return WrapperOf(Self(self).GetShader());
}

int32_t Material_Get_Custom_PropPassCount(ScriptingObjectPtr self)
{
    return Self(self).GetPassCount();
}

namespace
{
// What the last script pass left for immediate drawing: its shader and channel assignment.
int32_t s_ScriptPassShaderID = 0;
// Means something only together with the shader ID above; -1 stands for no channel assignment.
int32_t s_ScriptPassChannels = -1;
} // namespace

int32_t GetScriptPassChannels()
{
    // The shader is kept as an ID and not as a pointer, so its destruction shows here as an ID
    // that no longer resolves, and the old channels are withheld. An ID of 0 covers both no pass
    // yet and a material without a shader.
    if (s_ScriptPassShaderID == 0 || Object::IDToPointer(s_ScriptPassShaderID) == nullptr)
        return -1;
    return s_ScriptPassChannels;
}

bool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass)
{
    Material& material = Self(self);
    const int32_t passCount = material.GetPassCount();
    // Valid passes run from 0 to passCount - 1: with two passes, 0 and 1 go on, while -1 and 2 log
    // an error against the material and return false.
    if (pass < 0 || pass >= passCount)
    {
        char message[512];
        // snprintf cuts the text to the buffer and still terminates it, so a very long material
        // name only shortens the message.
        std::snprintf(message, sizeof(message),
                      "Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                      material.GetName(), passCount);
        ErrorStringObject(message, material.GetInstanceID());
        return false;
    }
    PassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return false;
    Shader* shader = material.GetShader();
    // Stored next to the channels so that both describe the same pass.
    s_ScriptPassShaderID = shader != nullptr ? shader->GetInstanceID() : 0;
    s_ScriptPassChannels = material.SetPass(pass, *context, 0);
    // Only -1 counts as failure; a channel value of 0 is still a success.
    return s_ScriptPassChannels != -1;
}

void Material_CUSTOM_SetFloatImpl(ScriptingObjectPtr self, int32_t nameID, float value)
{
    Self(self).SetFloat(Property(nameID), value);
}

void Material_CUSTOM_SetIntImpl(ScriptingObjectPtr self, int32_t nameID, int32_t value)
{
    // Integers share the float store, so 3 reads back as 3.0f. Whole numbers are exact up to
    // 16777216; beyond that, neighbours can round to the same float.
    Self(self).SetFloat(Property(nameID), float(value));
}

void Material_CUSTOM_INTERNAL_CALL_SetColorImpl(ScriptingObjectPtr self, int32_t nameID, const ColorRGBA* color)
{
    // The colour arrives by address and is read at once, so the pointer must be valid for the
    // length of the call.
    Self(self).SetColor(Property(nameID), *color);
}

void Material_CUSTOM_INTERNAL_CALL_GetColorImpl(ScriptingObjectPtr self, int32_t nameID, ColorRGBA* value)
{
    *value = Self(self).GetColor(Property(nameID));
}

void Material_CUSTOM_SetTextureImpl(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture)
{
    // An object that is not a Texture reaches the material as null, just as a null argument does,
    // and raises nothing.
    Self(self).SetTexture(Property(nameID), NativeOf<Texture>(texture));
}

ScriptingObjectPtr Material_CUSTOM_GetTextureImpl(ScriptingObjectPtr self, int32_t nameID)
{
    return WrapperOf(Self(self).GetTexture(Property(nameID)));
}

void Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(ScriptingObjectPtr self, int32_t nameID,
                                                                Vector4f* value)
{
    *value = Self(self).GetTextureScaleAndOffset(Property(nameID));
}

void Material_CUSTOM_INTERNAL_CALL_SetTextureScaleImpl(ScriptingObjectPtr self, int32_t nameID, const Vector2f* scale)
{
    Material& material = Self(self);
    // One vector holds the scale in x and y and the offset in z and w, and the setter takes both,
    // so the current offset is read and written back. From (1, 1, 0.5, 0.25), a scale of (2, 3)
    // gives (2, 3, 0.5, 0.25).
    const Vector4f current = material.GetTextureScaleAndOffset(Property(nameID));
    material.SetTextureScaleAndOffset(Property(nameID), *scale, Vector2f(current.z, current.w));
}

bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID)
{
    return Self(self).HasProperty(Property(nameID));
}

void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword)
{
    // Managed strings are UTF-16, so the keyword is converted before the material sees it.
    Self(self).EnableKeyword(keyword.ToUTF8());
}

void Material_CUSTOM_DisableKeyword(ScriptingObjectPtr self, ScriptingStringArg keyword)
{
    Self(self).DisableKeyword(keyword.ToUTF8());
}

void RegisterMaterialInternalCalls()
{
    // The casts drop the signatures, so the compiler cannot notice a parameter list that differs
    // from the managed declaration. Changing a function here means changing its managed side too.
    // The names must match exactly, including the INTERNAL_CALL_ prefix of the calls that pass
    // structs by address.
    const struct
    {
        const char* name;
        const void* function;
    } calls[] = {
        {"Internal_CreateWithShader", reinterpret_cast<const void*>(&Material_CUSTOM_Internal_CreateWithShader)},
        {"Internal_CreateWithMaterial", reinterpret_cast<const void*>(&Material_CUSTOM_Internal_CreateWithMaterial)},
        {"get_shader", reinterpret_cast<const void*>(&Material_Get_Custom_PropShader)},
        {"get_passCount", reinterpret_cast<const void*>(&Material_Get_Custom_PropPassCount)},
        {"SetPass", reinterpret_cast<const void*>(&Material_CUSTOM_SetPass)},
        {"SetFloatImpl", reinterpret_cast<const void*>(&Material_CUSTOM_SetFloatImpl)},
        {"SetIntImpl", reinterpret_cast<const void*>(&Material_CUSTOM_SetIntImpl)},
        {"INTERNAL_CALL_SetColorImpl", reinterpret_cast<const void*>(&Material_CUSTOM_INTERNAL_CALL_SetColorImpl)},
        {"INTERNAL_CALL_GetColorImpl", reinterpret_cast<const void*>(&Material_CUSTOM_INTERNAL_CALL_GetColorImpl)},
        {"SetTextureImpl", reinterpret_cast<const void*>(&Material_CUSTOM_SetTextureImpl)},
        {"GetTextureImpl", reinterpret_cast<const void*>(&Material_CUSTOM_GetTextureImpl)},
        {"INTERNAL_CALL_GetTextureScaleAndOffsetImpl",
         reinterpret_cast<const void*>(&Material_CUSTOM_INTERNAL_CALL_GetTextureScaleAndOffsetImpl)},
        {"INTERNAL_CALL_SetTextureScaleImpl",
         reinterpret_cast<const void*>(&Material_CUSTOM_INTERNAL_CALL_SetTextureScaleImpl)},
        {"HasProperty", reinterpret_cast<const void*>(&Material_CUSTOM_HasProperty)},
        {"EnableKeyword", reinterpret_cast<const void*>(&Material_CUSTOM_EnableKeyword)},
        {"DisableKeyword", reinterpret_cast<const void*>(&Material_CUSTOM_DisableKeyword)},
    };
    for (const auto& call : calls)
        RegisterInternalCall((core::string("OrvixEngine.Material::") + call.name).c_str(), call.function);
}

void RegisterMaterialBindings()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // The check makes a repeated call harmless: the function is in the list at most once, so the
    // names are not registered twice in one run of the list.
    if (!registrations.IsRegistered(&RegisterMaterialInternalCalls))
        registrations.Register(&RegisterMaterialInternalCalls);
}

void RegisterMaterialBindingsModule(ModuleRegistrar& registrar)
{
    // Only notes the step; no name is bound until the step and then the callback list have run.
    registrar.AddRegistrationStep(&RegisterMaterialBindings);
}

/*
 * Gives image effects their shared support checks, material creation and switching off. The
 * engine's Start message runs RunResourceCheck, which reaches the derived class's CheckResources
 * through managed dispatch; that in turn is expected to call CheckSupport and then one of the
 * material makers. The outcome is kept in isSupported, while the enabled state decides whether the
 * engine goes on calling the effect. OnEnable sets isSupported back to true, so an effect that is
 * switched on again is judged afresh.
 */
#include "Game/Plugins/ImageEffects/ImageEffectBase.h"

#include <string>

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/ImageEffects/ImageEffectDrawing.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/SystemInfo.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Camera;
using OrvixEngine::Debug;
using OrvixEngine::Material;
using OrvixEngine::MonoBehaviour;
using OrvixEngine::RenderTexture;
using OrvixEngine::RenderTextureFormat;
using OrvixEngine::Shader;
using OrvixEngine::SystemInfo;
using OrvixEngine::TypeOf;

namespace
{
const char kMissingShaderMessage[] = "Missing shader in ";
const char kUnsupportedShaderMessage1[] = "The shader ";
const char kUnsupportedShaderMessage2[] = " on effect ";
const char kUnsupportedShaderMessage3[] = " is not supported on this platform.";
const char kShaderCheckMessage3[] = " was checked.";
const char kBaseCheckMessage1[] = "CheckResources () for ";
const char kBaseCheckMessage2[] = " should be overwritten.";
const char kDisabledMessage1[] = "The image effect ";
const char kDisabledMessage2[] = " has been disabled as it's not supported on the current platform.";
// Hidden and not saved, as the materials are made at run time.
const int32_t kRunTimeHideFlags = 52;
const int32_t kHalfTextureFormat = 2;
const int32_t kDepthFormat = 1;
const int32_t kComputeShaderLevel = 50;
const int32_t kDepthTextureBit = 1;

void Log(const std::string& line)
{
    Debug::LogMessage(&KestromStringFromUTF8(line.c_str())->object);
}

void Warn(const std::string& line)
{
    Debug::LogWarningMessage(&KestromStringFromUTF8(line.c_str())->object);
}

// An object whose ToString gives null yields an empty text, so the messages can still be put
// together.
std::string TextOf(OrvixEngine::Object* object)
{
    KestromString* text = object->ToString();
    return text != nullptr ? KestromStringToUTF8(text) : std::string();
}

// Returns null, not a dead object, when the engine made no material, and otherwise sets the hide
// flags before anyone else sees it.
Material* NewRunTimeMaterial(Shader* shader)
{
    Material* material = Material::New(shader);
    if (!EngineObjectExists(material))
        return nullptr;
    material->set_hideFlags(kRunTimeHideFlags);
    return material;
}
} // namespace

KestromClass* ImageEffectBase::ManagedClass()
{
    // CheckSupport has three overloads, so its bare address is ambiguous; these types pick one for
    // each of the registrations below.
    typedef bool (ImageEffectBase::*NoArguments)();
    typedef bool (ImageEffectBase::*OneArgument)(bool);
    typedef bool (ImageEffectBase::*TwoArguments)(bool, bool);
    static KestromClass* s_Class =
        ManagedClassDefinition<ImageEffectBase>(GamePluginsImage(), "", "ImageEffectBase",
                                                ManagedClassOf<MonoBehaviour>())
            .Field<&ImageEffectBase::supportsHalfTextures>("supportsHalfTextures", 0x4)
            .Field<&ImageEffectBase::supportsCompute>("supportsCompute", 0x4)
            .Field<&ImageEffectBase::isSupported>("isSupported", 0x4)
            .Method<&ImageEffectBase::Construct>(".ctor")
            .Method<static_cast<NoArguments>(&ImageEffectBase::CheckSupport)>("CheckSupport")
            .Method<static_cast<OneArgument>(&ImageEffectBase::CheckSupport)>("CheckSupport")
            .Method<static_cast<TwoArguments>(&ImageEffectBase::CheckSupport)>("CheckSupport")
            .Method<&ImageEffectBase::CheckResources>("CheckResources", kKestromMethodVirtual)
            .Method<&ImageEffectBase::RunResourceCheck>("Start")
            .Method<&ImageEffectBase::ResetSupport>("OnEnable")
            .Method<&ImageEffectBase::CreateMaterial>("CreateMaterial")
            .Method<&ImageEffectBase::CreateCheckedMaterial>("CreateCheckedMaterial")
            .Method<&ImageEffectBase::CheckShader>("CheckShader")
            .Method<&ImageEffectBase::Disable>("Disable")
            .Method<&ImageEffectBase::ReportDisabled>("ReportDisabled")
            .Method<&ImageEffectBase::SupportsCompute>("SupportsCompute")
            .Method<&ImageEffectBase::DrawBorder>("DrawBorder")
            .Attribute(OrvixEngine::RequiredComponentsAttribute::New(TypeOf<Camera>()))
            .Done();
    return s_Class;
}

// An effect counts as supported until a check says otherwise. Derived constructors call this
// before setting their own values.
void ImageEffectBase::Construct()
{
    supportsHalfTextures = true;
    supportsCompute = false;
    isSupported = true;
}

std::string ImageEffectBase::Text()
{
    return TextOf(this);
}

bool ImageEffectBase::CheckSupport()
{
    return CheckSupport(false);
}

// Tests the device afresh on each call and returns false after switching the effect off. Depth is
// looked at only when asked for, so an effect that does not need it still runs on a device without
// depth textures.
bool ImageEffectBase::CheckSupport(bool needDepth)
{
    // Clears an earlier failure, so a derived class that lowers isSupported itself must do so
    // after this call.
    isSupported = true;
    supportsHalfTextures = SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(kHalfTextureFormat));
    // Compute needs both the shader level and the device's own support. Lacking it is only
    // recorded and does not switch the effect off.
    supportsCompute =
        SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel && SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects())
    {
        Disable();
        return false;
    }
    if (!needDepth)
        return true;
    if (!SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat(kDepthFormat)))
    {
        Disable();
        return false;
    }
    Camera* camera = GetComponent<Camera>();
    if (!EngineObjectExists(camera))
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    // The bit is added to the camera's mode, not put in its place, so that what other effects
    // asked for stays: a mode of 2 becomes 2 | 1 = 3.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | kDepthTextureBit);
    return true;
}

bool ImageEffectBase::CheckSupport(bool needDepth, bool needHalfTextures)
{
    // The shorter check has to run first because it fills in supportsHalfTextures, which is read
    // next. If it failed, the effect is already off and the texture test is skipped.
    const bool supported = CheckSupport(needDepth);
    if (supported && needHalfTextures && !supportsHalfTextures)
    {
        Disable();
        return false;
    }
    return supported;
}

bool ImageEffectBase::CheckResources()
{
    Warn(kBaseCheckMessage1 + Text() + kBaseCheckMessage2);
    return isSupported;
}

// Code in this class and its children should check through here; a direct call from the base would
// get the version above with its warning.
bool ImageEffectBase::CheckResourcesVirtual()
{
    return ManagedVirtualOf<&ImageEffectBase::CheckResources>(this);
}

void ImageEffectBase::RunResourceCheck()
{
    CheckResourcesVirtual();
}

void ImageEffectBase::ResetSupport()
{
    isSupported = true;
}

// Returns the material to use from now on: the old one if it still fits, a new one, or null.
// Callers store the result over the old pointer. It never switches the effect off, which leaves
// the decision to the caller.
Material* ImageEffectBase::CreateMaterial(Shader* shader, Material* made)
{
    if (!EngineObjectExists(shader))
    {
        Log(kMissingShaderMessage + Text());
        return nullptr;
    }
    // The old material is kept only while it was made from this very shader; when another shader
    // is assigned, the test fails and a new material is made. Without this reuse, a check on every
    // frame would make a material on every frame.
    if (EngineObjectExists(made) && OrvixEngine::Object::op_Equality(made->get_shader(), shader) &&
        shader->get_isSupported())
        return made;
    // An unsupported shader gives null without a log line, unlike a missing one.
    if (!shader->get_isSupported())
        return nullptr;
    return NewRunTimeMaterial(shader);
}

// The strict form of CreateMaterial: it reuses and makes materials by the same tests, but a
// missing or unsupported shader also switches the effect off and is logged.
Material* ImageEffectBase::CreateCheckedMaterial(Shader* shader, Material* made)
{
    if (!EngineObjectExists(shader))
    {
        Log(kMissingShaderMessage + Text());
        set_enabled(false);
        return nullptr;
    }
    if (shader->get_isSupported() && EngineObjectExists(made) &&
        OrvixEngine::Object::op_Equality(made->get_shader(), shader))
        return made;
    if (shader->get_isSupported())
        return NewRunTimeMaterial(shader);
    Disable();
    Log(kUnsupportedShaderMessage1 + TextOf(shader) + kUnsupportedShaderMessage2 + Text() + kUnsupportedShaderMessage3);
    return nullptr;
}

bool ImageEffectBase::CheckShader(Shader* shader)
{
    if (shader == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    Log(kUnsupportedShaderMessage1 + TextOf(shader) + kUnsupportedShaderMessage2 + Text() + kShaderCheckMessage3);
    if (!shader->get_isSupported())
        Disable();
    return false;
}

// Clears both flags because they do different work: enabled stops the engine's calls, and
// isSupported is what later checks and derived classes read.
void ImageEffectBase::Disable()
{
    set_enabled(false);
    isSupported = false;
}

// Only writes the warning; the caller switches the effect off itself.
void ImageEffectBase::ReportDisabled()
{
    Warn(kDisabledMessage1 + Text() + kDisabledMessage2);
}

void ImageEffectBase::DrawBorder(RenderTexture* destination, Material* material)
{
    ImageEffectDrawing::DrawBorder(destination, material);
}

namespace
{
const KestromImageRegistrar s_ImageEffectBaseRegistrar([] { ImageEffectBase::ManagedClass(); });
} // namespace

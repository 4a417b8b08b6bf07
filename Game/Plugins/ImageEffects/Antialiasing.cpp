/*
 * Draws the source image to the destination through the material of the chosen mode. On every call
 * RenderImage first has CheckResources bring all seven materials up to date, by way of MadeFor and
 * the base class's CreateMaterial, and then takes the branch for the mode; a failed check or a
 * branch without a material ends in a plain copy. CurrentMaterial only looks up what the last
 * check stored. Between calls, m_ReportedMissing remembers which missing shaders were logged, and
 * the inherited isSupported holds the result of the check.
 */
#include "Game/Plugins/ImageEffects/Antialiasing.h"

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Camera;
using OrvixEngine::GL;
using OrvixEngine::Graphics;
using OrvixEngine::Material;
using OrvixEngine::MonoBehaviour;
using OrvixEngine::RenderTexture;
using OrvixEngine::Shader;
using OrvixEngine::Texture;
using OrvixEngine::TypeOf;

namespace
{
// The literal names the mode-1 and mode-4 shaders declare.
const char kMode1Property1[] = "_EdgeThreshold";
const char kMode1Property2[] = "_EdgeSharpness";
const char kMode1Property3[] = "_EdgeSpan";
const char kMode4Property1[] = "_OffsetScale";
const char kMode4Property2[] = "_BlurRadius";
const int32_t kAllPasses = -1;
// RenderTexture.GetTemporary's defaults: the default colour format and read-write mode.
const int32_t kDefaultFormat = 7;
const int32_t kDefaultReadWrite = 0;

void SetFloat(Material* material, const char* name, float value)
{
    material->SetFloat(KestromStringFromUTF8(name), value);
}
} // namespace

// CheckResources is registered as virtual and overriding so that the base class's
// CheckResourcesVirtual, which goes through managed dispatch, reaches this version. RenderImage is
// registered under the name OnRenderImage, the message name the engine looks for, so the string
// must stay even if the C++ method is renamed.
KestromClass* Antialiasing::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Antialiasing>(GamePluginsImage(), "", "Antialiasing", ManagedClassOf<ImageEffectBase>())
            .Field<&Antialiasing::mode>("mode")
            .Field<&Antialiasing::mode4PassFlag>("mode4PassFlag")
            .Field<&Antialiasing::mode4ValueA>("mode4ValueA")
            .Field<&Antialiasing::mode4ValueB>("mode4ValueB")
            .Field<&Antialiasing::mode1ValueA>("mode1ValueA")
            .Field<&Antialiasing::mode1ValueB>("mode1ValueB")
            .Field<&Antialiasing::mode1ValueC>("mode1ValueC")
            .Field<&Antialiasing::mode6PassFlag>("mode6PassFlag")
            .Field<&Antialiasing::mode5Shader>("mode5Shader")
            .Field<&Antialiasing::mode5Material>("mode5Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode6Shader>("mode6Shader")
            .Field<&Antialiasing::mode6Material>("mode6Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode4Shader>("mode4Shader")
            .Field<&Antialiasing::mode4Material>("mode4Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode2Shader>("mode2Shader")
            .Field<&Antialiasing::mode2Material>("mode2Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode3Shader>("mode3Shader")
            .Field<&Antialiasing::mode3Material>("mode3Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode0Shader>("mode0Shader")
            .Field<&Antialiasing::mode0Material>("mode0Material", kKestromFieldPrivate)
            .Field<&Antialiasing::mode1Shader>("mode1Shader")
            .Field<&Antialiasing::mode1Material>("mode1Material", kKestromFieldPrivate)
            .Field<&Antialiasing::m_ReportedMissing>("m_ReportedMissing", kKestromFieldPrivate)
            .Method<&Antialiasing::Construct>(".ctor")
            .Method<&Antialiasing::CurrentMaterial>("CurrentMaterial")
            .Method<&Antialiasing::CheckResources>("CheckResources", kKestromMethodVirtual)
            .Overriding()
            .Method<&Antialiasing::RenderImage>("OnRenderImage")
            .Attribute(OrvixEngine::RequiredComponentsAttribute::New(TypeOf<Camera>()))
            .Done();
    return s_Class;
}

void Antialiasing::Construct()
{
    // The base constructor sets the support flags. After it only the starting mode and the numbers
    // for modes 1 and 4 are set; the other modes take no numbers from this class.
    ImageEffectBase::Construct();
    mode = 1;
    mode4ValueA = 0.2f;
    mode4ValueB = 18.0f;
    mode1ValueA = 0.05f;
    mode1ValueB = 0.2f;
    mode1ValueC = 4.0f;
}

// Gives the material as the last CheckResources left it, so it can be null for a known mode too,
// when that mode's shader is missing or unsupported.
Material* Antialiasing::CurrentMaterial()
{
    switch (mode)
    {
    case 0:
        return mode0Material;
    case 1:
        return mode1Material;
    case 2:
        return mode2Material;
    case 3:
        return mode3Material;
    case 4:
        return mode4Material;
    case 5:
        return mode5Material;
    case 6:
        return mode6Material;
    default:
        return nullptr;
    }
}

// A missing shader is reported by the first check that meets it, not by every frame's check.
Material* Antialiasing::MadeFor(int32_t modeCode, Shader* shader, Material* made)
{
    // One bit per mode: mode 3 gives 1 << 3 = 8, and modes 0 to 6 together use the values 1 to 64.
    const int32_t bit = 1 << modeCode;
    if (!EngineObjectExists(shader))
    {
        // Already reported: returning here skips CreateMaterial, which would log the missing
        // shader again on each call.
        if ((m_ReportedMissing & bit) != 0)
            return nullptr;
        m_ReportedMissing |= bit;
    }
    else
        m_ReportedMissing &= ~bit;
    // A shader missing for the first time comes here too, and CreateMaterial logs it and returns
    // null. A shader that exists has had its bit cleared, so it is reported anew if it goes
    // missing later.
    return CreateMaterial(shader, made);
}

bool Antialiasing::CheckResources()
{
    // This must come first: it sets isSupported back to true before testing the device, and so
    // would wipe out a false set by the mode 5 test below.
    CheckSupport();
    // All the modes are refreshed, not just the current one, so mode can be changed between two
    // frames and find its material ready. Each call passes in the old material, which is kept
    // while it still fits its shader.
    mode2Material = MadeFor(2, mode2Shader, mode2Material);
    mode3Material = MadeFor(3, mode3Shader, mode3Material);
    mode0Material = MadeFor(0, mode0Shader, mode0Material);
    mode1Material = MadeFor(1, mode1Shader, mode1Material);
    mode4Material = MadeFor(4, mode4Shader, mode4Material);
    mode5Material = MadeFor(5, mode5Shader, mode5Material);
    mode6Material = MadeFor(6, mode6Shader, mode6Material);
    // The copy of mode 5 is what the effect falls back on: without it (missing or unsupported)
    // the effect cannot run, and says so once as it switches itself off.
    if (!EngineObjectExists(mode5Shader) || !mode5Shader->get_isSupported())
    {
        // The enabled state has to be read before it is cleared below; that is what limits the
        // warning to one. An effect that CheckSupport has already switched off gives no warning
        // here, and one that is enabled again can warn again.
        if (get_enabled())
            ReportDisabled();
        set_enabled(false);
        isSupported = false;
    }
    return isSupported;
}

void Antialiasing::RenderImage(Texture* source, RenderTexture* destination)
{
    // The check runs for each image, so a changed shader or lost material is noticed at the next
    // one. When it fails, the image must still be copied, or the destination would get nothing
    // from this effect.
    if (!CheckResourcesVirtual())
    {
        Graphics::Blit(source, destination);
        return;
    }
    // Each branch tests its own material as well as the mode, so a known mode whose material is
    // missing falls through to the plain copy at the end, just as an unknown mode does.
    if (mode == 1 && EngineObjectExists(mode1Material))
    {
        // The numbers are handed over before every draw, since the material may be new and the
        // fields may have changed since the last one.
        SetFloat(mode1Material, kMode1Property1, mode1ValueA);
        SetFloat(mode1Material, kMode1Property2, mode1ValueB);
        SetFloat(mode1Material, kMode1Property3, mode1ValueC);
        Graphics::BlitWithMaterialPass(source, destination, mode1Material, kAllPasses);
    }
    else if (mode == 3 && EngineObjectExists(mode3Material))
        Graphics::BlitWithMaterialPass(source, destination, mode3Material, kAllPasses);
    else if (mode == 2 && EngineObjectExists(mode2Material))
    {
        // The anisotropic level is raised to 4 for this draw and set to 0 straight after it.
        source->set_anisoLevel(4);
        Graphics::BlitWithMaterialPass(source, destination, mode2Material, kAllPasses);
        source->set_anisoLevel(0);
    }
    else if (mode == 0 && EngineObjectExists(mode0Material))
        Graphics::BlitWithMaterialPass(source, destination, mode0Material, kAllPasses);
    else if (mode == 5 && EngineObjectExists(mode5Material))
        Graphics::BlitWithMaterialPass(source, destination, mode5Material, kAllPasses);
    else if (mode == 6 && EngineObjectExists(mode6Material))
    {
        source->set_anisoLevel(0);
        // Mode 6 needs two draws: pass 0 goes into a temporary texture of the source's size, and
        // pass 1, or pass 2 when mode6PassFlag is set, goes from there to the destination. The
        // temporary is given back only after the second draw has read it.
        RenderTexture* temporary = RenderTexture::GetTemporary(source->get_width(), source->get_height(), 0,
                                                               kDefaultFormat, kDefaultReadWrite, 1, 0, 0);
        Graphics::BlitWithMaterialPass(source, temporary, mode6Material, 0);
        Graphics::BlitWithMaterialPass(temporary, destination, mode6Material, mode6PassFlag ? 2 : 1);
        RenderTexture::ReleaseTemporary(temporary);
    }
    else if (mode == 4 && EngineObjectExists(mode4Material))
    {
        source->set_anisoLevel(0);
        SetFloat(mode4Material, kMode4Property1, mode4ValueA);
        SetFloat(mode4Material, kMode4Property2, mode4ValueB);
        // Here the flag chooses between two passes of one shader, 0 or 1, and a single draw is
        // enough.
        Graphics::BlitWithMaterialPass(source, destination, mode4Material, mode4PassFlag ? 1 : 0);
    }
    else
        Graphics::Blit(source, destination);
}

namespace
{
const KestromImageRegistrar s_AntialiasingRegistrar([] { Antialiasing::ManagedClass(); });
} // namespace

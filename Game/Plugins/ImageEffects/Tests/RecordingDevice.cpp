/*
 * Replaces engine internal calls with functions that append text lines to one shared
 * RecordingDevice or answer from its maps and fields, so a test can run effect code and then
 * inspect what it asked for. Reset installs the fakes and clears the record, so it comes before
 * settings and before effect code. The New functions make engine wrappers, name them and store
 * answers for later queries. Fakes look objects up by wrapper address, and NameOf turns that
 * address into the word seen in a line.
 */
#include "Game/Plugins/ImageEffects/Tests/RecordingDevice.h"

#include <cstdio>

#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// Only the addresses in this buffer matter; the code here never reads or writes its bytes. Each
// wrapper takes the next address, so its native pointer is non-null, and the 4097th starts again
// at the first.
char g_NativeStandIns[4096];
int32_t g_NextNative = 0;
// Lives outside the device, so Reset leaves it alone and wrappers made earlier keep their names.
std::map<const KestromObject*, std::string>& Names()
{
    static std::map<const KestromObject*, std::string> s_Names;
    return s_Names;
}

RecordingDevice& D()
{
    return RecordingDevice::Current();
}

// %g drops trailing zeros, so 1.0f is written as 1 and 0.5f as 0.5, and expected lines must use
// that form. It keeps six significant digits.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    return text;
}

template <class T> T* Wrapper(KestromClass* klass)
{
    auto* object = static_cast<T*>(KestromAllocateObject(klass));
    object->m_CachedPointer = reinterpret_cast<::Object*>(g_NativeStandIns + (g_NextNative++ % 4096));
    return object;
}

std::string NameOf(const KestromObject* object)
{
    if (object == nullptr)
        return "null";
    auto found = Names().find(object);
    return found != Names().end() ? found->second : "object";
}

void Call(const std::string& line)
{
    D().calls.push_back(line);
}

// GL.
void GLBegin(int32_t mode)
{
    Call("Begin " + std::to_string(mode));
}
void GLVertex3(float x, float y, float z)
{
    Call("Vertex " + Number(x) + " " + Number(y) + " " + Number(z));
}
void GLTexCoord2(float x, float y)
{
    Call("TexCoord " + Number(x) + " " + Number(y));
}
void GLEnd()
{
    Call("End");
}
void GLPush()
{
    Call("PushMatrix");
}
void GLPop()
{
    Call("PopMatrix");
}
void GLIdentity()
{
    Call("LoadIdentity");
}
void GLOrtho()
{
    Call("LoadOrtho");
}
void GLProjection(Matrix4x4*)
{
    Call("LoadProjectionMatrix");
}
// Blits.
void Blit(Texture* source, RenderTexture* destination)
{
    Call("Blit " + NameOf(source) + " " + NameOf(destination));
}
// The flag and both vectors are left out of the line. Source texture64x32, a null destination,
// material1 and pass 0 give "BlitMaterial texture64x32 null material1 0".
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass, bool, Vector2*,
                  Vector2*)
{
    Call("BlitMaterial " + NameOf(source) + " " + NameOf(destination) + " " + NameOf(material) + " " +
         std::to_string(pass));
}
// Materials and shaders.
int32_t PassCount(Material* material)
{
    return D().passCounts[material];
}
bool SetPass(Material* material, int32_t pass)
{
    Call("SetPass " + NameOf(material) + " " + std::to_string(pass));
    return true;
}
// Fills in a wrapper the caller already has, so it sets the native pointer, pass count and name
// itself. The counter is raised before use, so the first name after a Reset is material1 and the
// next material2.
void CreateWithShader(Material* material, Shader* shader)
{
    material->m_CachedPointer = reinterpret_cast<::Object*>(g_NativeStandIns + (g_NextNative++ % 4096));
    D().materialShaders[material] = shader;
    D().passCounts[material] = 1;
    Names()[material] = "material" + std::to_string(++D().materialsMade);
}
Shader* MaterialShader(Material* material)
{
    return static_cast<Shader*>(const_cast<KestromObject*>(D().materialShaders[material]));
}
void SetFloatImpl(Material*, int32_t, float) {}
void SetTextureImpl(Material*, int32_t, Texture*) {}
int32_t PropertyToID(KestromString*)
{
    // One id serves for every name, which is enough here because both setters above ignore the id.
    return 1;
}
bool ShaderSupported(Shader* shader)
{
    return D().shaderSupported[shader];
}
// Textures.
int32_t Width(Texture* texture)
{
    return D().widths[texture];
}
void SetAniso(Texture* texture, int32_t level)
{
    D().anisoLevels[texture] = level;
    Call("Aniso " + NameOf(texture) + " " + std::to_string(level));
}
void SetActive(RenderTexture* texture)
{
    Call("SetActive " + NameOf(texture));
}
// NewRenderTexture names the texture by its size, and that name is then replaced, so recorded
// lines read the same whatever the size. No line is written for the request; temporariesHeld
// counts it and returns to 0 once each texture is released.
RenderTexture* GetTemporary(RenderTextureDescriptor* desc)
{
    ++D().temporariesHeld;
    RenderTexture* texture = RecordingDevice::NewRenderTexture(desc->m_Width, desc->m_Height);
    Names()[texture] = "temporary";
    return texture;
}
void ReleaseTemporary(RenderTexture*)
{
    --D().temporariesHeld;
    Call("ReleaseTemporary");
}
// Cameras.
float FieldOfView(Camera*)
{
    return D().fieldOfView;
}
float Aspect(Camera*)
{
    return D().aspect;
}
void Projection(Camera*, Matrix4x4* out)
{
    *out = Matrix4x4{};
}
int32_t DepthMode(Camera* camera)
{
    return D().depthModes[camera];
}
void SetDepthMode(Camera* camera, int32_t value)
{
    D().depthModes[camera] = value;
}
void FastPath(Component*, ManagedSystemType*, void* end)
{
    // The caller passes the address just past its result slot, so the answer goes one pointer
    // before end. The requested type is ignored: each lookup gives the device's camera, or null
    // when the test hasn't set one.
    static_cast<Component**>(end)[-1] = D().camera;
}
// System information.
bool SupportsFormat(int32_t format)
{
    return D().formats[format];
}
int32_t ShaderLevel()
{
    return D().shaderLevel;
}
bool ImageEffects()
{
    return D().imageEffects;
}
bool ComputeShaders()
{
    return D().computeShaders;
}
// Objects, behaviours and the log.
KestromString* ToString(OrvixEngine::Object* object)
{
    return KestromStringFromUTF8(NameOf(object).c_str());
}
void SetHideFlags(OrvixEngine::Object* object, int32_t flags)
{
    Call("HideFlags " + NameOf(object) + " " + std::to_string(flags));
}
bool GetEnabled(Behaviour* behaviour)
{
    // Using find keeps the lookup from inserting a false entry: a behaviour nobody has set counts
    // as enabled.
    auto found = D().enabled.find(behaviour);
    return found == D().enabled.end() || found->second;
}
void SetEnabled(Behaviour* behaviour, bool value)
{
    D().enabled[behaviour] = value;
}
void Log(int32_t type, KestromString* message, OrvixEngine::Object*)
{
    D().log.push_back(std::to_string(type) + " " + KestromStringToUTF8(message));
}

void Register(const char* name, const void* function)
{
    RuntimeAddInternalCall((std::string("OrvixEngine.") + name).c_str(), function);
}
// The cast drops the signature, so the compiler can't check a fake against the call it replaces;
// parameters and return type must be matched by hand. Register adds the prefix, so GL::End becomes
// OrvixEngine.GL::End.
#define FAKE(name, function) Register(name, reinterpret_cast<const void*>(&function))

void RegisterFakes()
{
    FAKE("GL::BeginInternal", GLBegin);
    FAKE("GL::Vertex3", GLVertex3);
    FAKE("GL::TexCoord2", GLTexCoord2);
    FAKE("GL::End", GLEnd);
    FAKE("GL::PushMatrix", GLPush);
    FAKE("GL::PopMatrix", GLPop);
    FAKE("GL::LoadIdentity", GLIdentity);
    FAKE("GL::LoadOrtho", GLOrtho);
    FAKE("GL::INTERNAL_CALL_LoadProjectionMatrix", GLProjection);
    FAKE("Graphics::Blit", Blit);
    FAKE("Graphics::INTERNAL_CALL_Internal_BlitMaterial", BlitMaterial);
    FAKE("Material::get_passCount", PassCount);
    FAKE("Material::SetPass", SetPass);
    FAKE("Material::Internal_CreateWithShader", CreateWithShader);
    FAKE("Material::get_shader", MaterialShader);
    FAKE("Material::SetFloatImpl", SetFloatImpl);
    FAKE("Material::SetTextureImpl", SetTextureImpl);
    FAKE("Shader::PropertyToID", PropertyToID);
    FAKE("Shader::get_isSupported", ShaderSupported);
    FAKE("Texture::Internal_GetWidth", Width);
    FAKE("Texture::Internal_GetHeight", Width);
    FAKE("RenderTexture::Internal_GetWidth", Width);
    FAKE("RenderTexture::Internal_GetHeight", Width);
    FAKE("Texture::set_anisoLevel", SetAniso);
    FAKE("RenderTexture::set_active", SetActive);
    FAKE("RenderTexture::INTERNAL_CALL_GetTemporary_Internal", GetTemporary);
    FAKE("RenderTexture::ReleaseTemporary", ReleaseTemporary);
    FAKE("Camera::get_fieldOfView", FieldOfView);
    FAKE("Camera::get_aspect", Aspect);
    FAKE("Camera::INTERNAL_get_projectionMatrix", Projection);
    FAKE("Camera::get_depthTextureMode", DepthMode);
    FAKE("Camera::set_depthTextureMode", SetDepthMode);
    FAKE("Component::GetComponentFastPath", FastPath);
    FAKE("SystemInfo::SupportsRenderTextureFormat", SupportsFormat);
    FAKE("SystemInfo::get_graphicsShaderLevel", ShaderLevel);
    FAKE("SystemInfo::get_supportsImageEffects", ImageEffects);
    FAKE("SystemInfo::get_supportsComputeShaders", ComputeShaders);
    FAKE("Object::ToString", ToString);
    FAKE("Object::set_hideFlags", SetHideFlags);
    FAKE("Behaviour::get_enabled", GetEnabled);
    FAKE("Behaviour::set_enabled", SetEnabled);
    FAKE("DebugLogHandler::Internal_Log", Log);
}
} // namespace

RecordingDevice& RecordingDevice::Current()
{
    static RecordingDevice s_Device;
    return s_Device;
}

void RecordingDevice::Reset()
{
    // The comma expression runs RegisterFakes during the first Reset only, since a local static is
    // initialised once.
    static const bool s_Registered = (RegisterFakes(), true);
    (void)s_Registered;
    // Assigns over the one instance, so references from Current stay valid while lines, maps and
    // counters go back to their defaults. Settings made before a Reset are lost.
    Current() = RecordingDevice();
}

Shader* RecordingDevice::NewShader(const char* name, bool supported)
{
    Shader* shader = Wrapper<Shader>(Shader::ManagedClass());
    Names()[shader] = name;
    Current().shaderSupported[shader] = supported;
    return shader;
}

Material* RecordingDevice::NewMaterial(int32_t passes)
{
    Material* material = Wrapper<Material>(Material::ManagedClass());
    Names()[material] = "material";
    Current().passCounts[material] = passes;
    return material;
}

RenderTexture* RecordingDevice::NewRenderTexture(int32_t width, int32_t height)
{
    RenderTexture* texture = Wrapper<RenderTexture>(RenderTexture::ManagedClass());
    Names()[texture] = "texture" + std::to_string(width) + "x" + std::to_string(height);
    Current().widths[texture] = width;
    return texture;
}

Camera* RecordingDevice::NewCamera()
{
    Camera* camera = Wrapper<Camera>(Camera::ManagedClass());
    Names()[camera] = "camera";
    return camera;
}

KestromObject* RecordingDevice::NewBehaviour(KestromClass* klass)
{
    // Uses the parameterless constructor, or bare allocation when none is found. The native
    // pointer is set only after the constructor has returned, so constructor code can't rely on
    // it.
    const KestromMethod* constructor = KestromFindConstructor(klass, {});
    KestromObject* behaviour =
        constructor != nullptr ? KestromInvokeConstructor(constructor, nullptr) : KestromAllocateObject(klass);
    static_cast<OrvixEngine::Object*>(behaviour)->m_CachedPointer =
        reinterpret_cast<::Object*>(g_NativeStandIns + (g_NextNative++ % 4096));
    Names()[behaviour] = "effect (" + klass->name + ")";
    return behaviour;
}

std::vector<std::string> RecordingDevice::Drawn() const
{
    return calls;
}

int32_t RecordingDevice::Count(const std::string& prefix) const
{
    int32_t count = 0;
    // rfind with position 0 tests only the start of a line. Count("Blit") therefore takes in
    // BlitMaterial lines too, while "Blit " with the trailing space doesn't.
    for (const std::string& call : calls)
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

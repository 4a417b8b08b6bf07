#pragma once
// Tests of shader code: a null device reporting any renderer kind, and a fresh object registry
// with the shader class, whose objects made through it are destroyed with it.
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"

class RendererKindTestDevice : public GfxDeviceNull
{
public:
    explicit RendererKindTestDevice(int kind) { m_Renderer = kind; }
};

class ShaderObjectTestScope
{
public:
    // registrations: further class registrations, run before the classes are numbered.
    template <class... Registrations> explicit ShaderObjectTestScope(Registrations... registrations)
    {
        m_Scope = new ObjectRegistryTestScope();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterShaderClass();
        (registrations(), ...);
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
    }
    ~ShaderObjectTestScope()
    {
        SetBackendGfxDevice(nullptr);
        delete m_Device;
        // By instance ID: a test may have destroyed some already, those with device resources while
        // its device was still there.
        for (int32_t instanceID : m_Made)
            DestroyObjectImmediate(Object::IDToPointer(instanceID), true);
        delete m_Scope;
    }
    ShaderObjectTestScope(const ShaderObjectTestScope&) = delete;
    ShaderObjectTestScope& operator=(const ShaderObjectTestScope&) = delete;

    template <class T> T* Make()
    {
        T* object = static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(object->GetInstanceID());
        return object;
    }
    // Installs a backend device of the renderer kind in place of the previous one.
    void UseDevice(int rendererKind)
    {
        SetBackendGfxDevice(nullptr);
        delete m_Device;
        m_Device = new RendererKindTestDevice(rendererKind);
        SetBackendGfxDevice(m_Device);
    }

private:
    ObjectRegistryTestScope* m_Scope = nullptr;
    RendererKindTestDevice* m_Device = nullptr;
    std::vector<int32_t> m_Made;
};

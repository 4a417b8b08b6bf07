#pragma once
// Fixture of the texture object tests: a fresh object registry with the texture
// classes, a recording device of the test's choice installed as both devices,
// and texture globals, hooks and device abilities back at their defaults.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureDeviceCaps.h"
#include "Runtime/Graphics/Texture/TextureHooks.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/ObjectDefines.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"

// Reads a stored form into an object through its type tree, which carries the version.
template <class Stored, class T> void ReadThroughTypeTree(Stored& stored, T& object, const char* typeName)
{
    TypeTree tree;
    BuildTypeTree(stored, tree);
    ByteArray bytes = WriteToBytes(stored);
    MemoryCacheReader source(bytes);
    SafeReadTransfer transfer(tree.Root());
    transfer.InitReader(&source, 0, bytes.size());
    transfer.TransferRoot(object, typeName);
}

template <class Device> class TextureObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAll();
        RegisterEditorExtensionClass();
        RegisterNamedObjectClass();
        RegisterTextureClass();
        RegisterTexture2DClass();
        RegisterExtraClasses();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        Texture::InitializeClass();
        ResetGfxHandleCounters();
        SetBackendGfxDevice(&device);
        SetGfxDevice(&device);
    }
    void TearDown() override
    {
        delete m_Scope;
        m_Scope = nullptr;
        SetGfxDevice(nullptr);
        SetBackendGfxDevice(nullptr);
        Texture::CleanupClass();
        ResetAll();
    }
    virtual void RegisterExtraClasses() {}
    template <class T> static T* Produce()
    {
        return static_cast<T*>(
            Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    }

    ObjectRegistryTestScope* m_Scope = new ObjectRegistryTestScope();
    Device device;

private:
    static void ResetAll()
    {
        ResetTextureDeviceCaps();
        ResetTextureHooks();
        ResetTextureGlobals();
    }
};

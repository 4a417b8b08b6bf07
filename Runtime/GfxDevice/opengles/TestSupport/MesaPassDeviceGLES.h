#pragma once
// A Mesa device (ES 3) that materials draw through: shader tags, the device as the current and the
// backend device, the global pass state and a fresh property name registry; the meshes' vertex
// declarations and the shaders' device programs go before the device.
#include <vector>

#include "Runtime/GfxDevice/opengles/TestSupport/MesaDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/GlobalShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Texture/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture/TestSupport/RenderTextureTestSupport.h"

class MesaPassDeviceTest : public MesaDeviceTest
{
protected:
    void SetUp() override
    {
        MesaDeviceTest::SetUp();
        if (IsSkipped())
            return;
        m_OwnTags = !AreShaderTagsInitialized();
        if (m_OwnTags)
            InitShaderTags();
        {
            GfxLogCapture quiet;
            ASSERT_NE(CreateDevice(3), nullptr);
        }
        SetGfxDevice(m_Device);
        SetBackendGfxDevice(m_Device);
        InitializeGlobalPassState();
    }
    // After the test's own clean-up (its objects gone).
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            CleanupMeshVertexFormatManager();
            for (Shader* shader : m_Loaded)
                shader->ResetToDefaultRuntimeShader();
            m_Loaded.clear();
            CleanupShaderDefaults();
            CleanupGlobalPassState();
            SetGfxDevice(nullptr);
            SetBackendGfxDevice(nullptr);
        }
        if (m_OwnTags)
            CleanupShaderTags();
        MesaDeviceTest::TearDown();
    }

    PropertyNameRegistryTestScope m_PropertyNames;
    // Shaders loaded through LoadAuthoredTestShader go here.
    std::vector<Shader*> m_Loaded;

private:
    bool m_OwnTags = false;
};

// The same with render textures of every format up to 2048 pixels and the temporary pool, for tests
// that render into textures.
class MesaRenderTargetDeviceTest : public MesaPassDeviceTest
{
protected:
    void SetUp() override
    {
        MesaPassDeviceTest::SetUp();
        if (IsSkipped())
            return;
        EnableRenderTextures(2048);
        TemporaryRenderTexturePool::Create();
    }
    // After the test's own clean-up.
    void TearDown() override
    {
        if (m_Device != nullptr)
        {
            GetTemporaryRenderTexturePool().DestroyAll();
            TemporaryRenderTexturePool::Destroy();
        }
        MesaPassDeviceTest::TearDown();
    }
};

#pragma once
// Tests: the package's graphics drawn for real on Mesa. The graphics' test world with the native
// canvases, canvas renderers, meshes, materials, textures and sprites behind their real internal
// calls, the OpenGL ES device with a depth and stencil buffer, the "UI/Default" shader as the
// player has it, and one frame's read-back of the overlay pass onto a 64 x 64 display.
#include <cstdint>
#include <vector>

#include "Managed/UI/Graphics/Tests/GraphicWorld.h"
#include "Runtime/Graphics/Camera/CameraHooks.h"
#include "Runtime/Graphics/Shaders/Authoring/TestSupport/AuthoredShaderTestSupport.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

class GfxDeviceGLES;
class Object;
class Shader;
class ScriptMapper;
class Texture2D;

namespace UITest
{
class CanvasDrawWorld : public GraphicWorld
{
public:
    static constexpr int kDisplaySize = 64;

protected:
    CanvasDrawWorld();
    void SetUp() override;
    void TearDown() override;

    // A screen-space overlay canvas on a new root object: its space has the display's centre at
    // its origin, one unit a pixel.
    GameObject* NewOverlayCanvas();
    // A rect object of the size whose centre sits at the position in its parent's space, with a
    // native canvas renderer (what every graphic draws through).
    GameObject* NewGraphicObject(const char* name, GameObject* parent, Vector2 size, Vector2 centre = {0.0f, 0.0f});
    // A texture of RGBA texels, rows bottom-up, point sampled; clamped unless `repeat`.
    ::Texture2D* NewPixelTexture(int32_t width, int32_t height, const std::vector<uint32_t>& texels, bool repeat);
    // A sprite over the whole texture, 100 pixels a unit, with the border (left, bottom, right, top).
    OrvixEngine::Sprite* NewSprite(::Texture2D* texture, const OrvixEngine::Vector4& border);
    // A dynamic font of the size over DejaVu Sans, its material "UI/Default" over its atlas; null
    // when the font is not installed.
    OrvixEngine::Font* NewDejaVuFont(int32_t size);
    // One frame: the canvases' will-render pass (the package's rebuild), their batches, then the
    // overlay pass over black; read back bottom-up.
    std::vector<uint8_t> DrawFrame();

    // RGBA bytes of one pixel of a read-back, y counted from the bottom.
    static std::vector<int> PixelAt(const std::vector<uint8_t>& pixels, int x, int y);

private:
    ::Shader* LoadShader(const AuthoredShader& desc);
    template <class T> T* Produce();

    // Property names of the device's programs and the materials, for this world only.
    PropertyNameRegistryTestScope m_PropertyNames;
    GfxDeviceGLES* m_Device = nullptr;
    CameraHooks m_PreviousHooks;
    std::vector<BuiltinShaderAsset> m_Assets;
    std::vector<::Shader*> m_Shaders;
    std::vector<int32_t> m_Made;
    std::vector<GameObject*> m_Canvases;
    ScriptMapper* m_Mapper = nullptr;
    ::Shader* m_UIShader = nullptr;
    bool m_Started = false;
    bool m_CreatedDispatchers = false;
};
} // namespace UITest

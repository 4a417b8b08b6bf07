#pragma once
// The environment capture's faces drawn on the graphics device: the skybox material rendered into a
// size x size temporary render texture once per cube face (the six-pass cube face by face, else the
// sphere with every pass) under a 90-degree perspective, each face read back as floats (or bytes
// where the device cannot render half floats).
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/RectInt.h"
#include "Runtime/GI/Inputs/GIEnvironment.h"

class RenderTexture;

class GIDeviceEnvironmentFaces final : public GIEnvironmentFaceSource
{
public:
    bool Begin(int32_t size) override;
    bool RenderFace(Material& skybox, int32_t face, GIEnvironmentFaceImage& image) override;
    bool Linearize() const override { return m_Linearize; }
    void End() override;

    // The skybox pass of each face for six-pass materials, in face order.
    static const int32_t kFacePasses[6];

private:
    RenderTexture* m_Target = nullptr;
    int32_t m_Size = 0;
    bool m_Half = false;
    bool m_Linearize = false;
    bool m_BeganFrame = false;
    bool m_SRGBWrite = false;
    RectInt m_Viewport;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    std::vector<uint8_t> m_Pixels;
};

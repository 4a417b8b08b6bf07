// The GI environment capture's CPU side at the GI manager's resolution (8 x 8 faces): the six faces
// read back (copied from what the device hands over, four floats per texel), converted into the
// linear cube and projected on the L2 harmonics, beside one plain loop over the same pixels doing the
// same arithmetic inline.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/GI/Inputs/GIEnvironment.h"

namespace
{
// Measures turning six cube faces of float pixels into linear colour and nine harmonic
// coefficients per channel, once through the engine's functions and once written out. Both read
// the same generated faces, copy one face at a time into a reused buffer and fill a cube of the
// same size. The engine version projects after all faces are converted, while the plain loop
// accumulates its sums texel by texel and normalizes them at the end.
constexpr int32_t kSize = 8;
constexpr size_t kFaceTexels = size_t(kSize) * kSize;
constexpr float kIntensity = 1.25f;

// Six read-back faces (A, R, G, B floats), a smooth sky.
const std::vector<float>& DeviceFaces()
{
    static std::vector<float> faces = []
    {
        std::vector<float> pixels(6 * kFaceTexels * 4);
        for (size_t i = 0; i < 6 * kFaceTexels; ++i)
        {
            pixels[i * 4] = 1.0f;
            // The periods 13, 7 and 5 share no factor, so a colour would repeat only after 455
            // texels, more than the 384 in the cube. All channels stay below 1; the red peak is
            // 0.1 + 0.8 * 12 / 13 = 0.84.
            pixels[i * 4 + 1] = 0.1f + 0.8f * float(i % 13) / 13.0f;
            pixels[i * 4 + 2] = 0.2f + 0.7f * float(i % 7) / 7.0f;
            pixels[i * 4 + 3] = 0.3f + 0.6f * float(i % 5) / 5.0f;
        }
        return pixels;
    }();
    return faces;
}

void BM_GIEnvironmentCaptureAndProjection(benchmark::State& state)
{
    const std::vector<float>& device = DeviceFaces();
    std::vector<float> readBack(kFaceTexels * 4);
    std::vector<GIEnvironmentTexel> cube(6 * kFaceTexels);
    SphericalHarmonicsL2 sh;
    for (auto _ : state)
    {
        for (int32_t face = 0; face < 6; ++face)
        {
            memcpy(readBack.data(), device.data() + size_t(face) * kFaceTexels * 4, readBack.size() * sizeof(float));
            GIEnvironmentFaceImage image;
            image.format = GIEnvironmentFaceImage::kARGBFloat;
            image.width = image.height = kSize;
            image.pixels = readBack.data();
            // Must run before the next face is copied, because image only points into readBack,
            // which is overwritten for each face.
            ConvertGIEnvironmentFace(cube.data(), kIntensity, image, face, false);
        }
        // Needs all six faces of the cube, so it stays outside the face loop.
        ProjectGIEnvironmentToSH(cube.data(), kSize, sh);
        benchmark::DoNotOptimize(sh);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GIEnvironmentCaptureAndProjection);

// The same in one loop: the face axes, the texel's solid angle and the nine basis values inline.
void BM_GIEnvironmentPlainLoop(benchmark::State& state)
{
    // Each face has the directions of growing u and v, then the negated outward axis, which is why
    // the third row is subtracted below. For face 0 the center is -(-1, 0, 0) = +x; the order is
    // +x, -x, +y, -y, +z, -z.
    static const float kAxes[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    // Gives the signed solid angle of the rectangle from the face's center to (x, y), on a face at
    // distance 1.
    auto corner = [](float x, float y) { return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0f)); };
    const std::vector<float>& device = DeviceFaces();
    std::vector<float> readBack(kFaceTexels * 4);
    std::vector<GIEnvironmentTexel> cube(6 * kFaceTexels);
    for (auto _ : state)
    {
        float sums[27] = {};
        float total = 0.0f;
        const float step = 2.0f / float(kSize);
        for (int32_t face = 0; face < 6; ++face)
        {
            memcpy(readBack.data(), device.data() + size_t(face) * kFaceTexels * 4, readBack.size() * sizeof(float));
            for (int32_t y = 0; y < kSize; ++y)
                for (int32_t x = 0; x < kSize; ++x)
                {
                    const size_t at = size_t(y) * kSize + size_t(x);
                    const float* in = &readBack[at * 4];
                    float rgb[3];
                    // The offset c + 1 skips alpha, which comes first. Intensity is applied to the
                    // gamma value, so it does not scale the linear colour by the same factor.
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = GammaToLinearSpaceForDecode(kIntensity * LinearToGammaSpace(in[c + 1]));
                    cube[size_t(face) * kFaceTexels + at] = {rgb[0], rgb[1], rgb[2], 1.0f};
                    // Samples texel centers: with a step of 0.25, x = 0 gives -0.875 and x = 7
                    // gives 0.875.
                    const float u = (float(x) + 0.5f) * step - 1.0f;
                    const float v = (float(y) + 0.5f) * step - 1.0f;
                    const float inverseLength = 1.0f / std::sqrt(u * u + v * v + 1.0f);
                    float d[3];
                    for (int c = 0; c < 3; ++c)
                        d[c] = (u * kAxes[face][0][c] + v * kAxes[face][1][c] - kAxes[face][2][c]) * inverseLength;
                    const float h = 0.5f * step;
                    // Combines the four corner values into the solid angle of this texel alone, so
                    // texels near a face's edge weigh less than those at its center.
                    const float w =
                        corner(u - h, v - h) - corner(u - h, v + h) - corner(u + h, v - h) + corner(u + h, v + h);
                    total += w;
                    const float basis[9] = {0.2820948f,
                                            0.4886025f * d[1],
                                            0.4886025f * d[2],
                                            0.4886025f * d[0],
                                            1.0925484f * d[0] * d[1],
                                            1.0925484f * d[1] * d[2],
                                            0.3153916f * (3.0f * d[2] * d[2] - 1.0f),
                                            1.0925484f * d[0] * d[2],
                                            0.5462742f * (d[0] * d[0] - d[1] * d[1])};
                    for (int c = 0; c < 3; ++c)
                        for (int i = 0; i < 9; ++i)
                            sums[c * 9 + i] += rgb[c] * basis[i] * w;
                }
        }
        // The full sphere is 4 pi = 12.566371. Dividing by the summed weights removes their
        // rounding error, so it can only be done after the last face.
        const float scale = 12.566371f / total;
        for (float& s : sums)
            s *= scale;
        benchmark::DoNotOptimize(sums);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GIEnvironmentPlainLoop);
} // namespace

// Texture-sheet animation: the per-particle position, the sprite table and the renderer's texture,
// the checks of stored values and the property table.
#include "Modules/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Modules/ParticleSystem/Modules/ParticleSystemModuleSet.h"
#include "Modules/ParticleSystem/ParticleBuffer.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertyNames.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"

namespace
{
// Each salt turns one particle's seed into a separate draw, so start frame, frame curve and row
// are picked independently. The same seed and salt must keep giving the same draw, or a particle
// would change frames between updates.
const uint32_t kStartFrameSalt = 0x56B3DBB0u;
const uint32_t kFrameOverTimeSalt = 0x13740583u;
const uint32_t kRandomRowSalt = 0xAF502044u;
// A position of exactly 1 would come out of Frac as 0 and show the first frame again. 0.9999 stays
// in the last one: with 4 tiles, 0.9999 * 4 = 3.9996, still tile 3.
const float kMaxPosition = 0.9999f;

const ParticlePropertyDescriptor kUVProperties[] = {
    PARTICLE_MODULE_FIELD(uv, enabled, "UVModule.enabled", kParticleStoredBool),
    PARTICLE_MODULE_FIELD(uv, frameOverTime, "UVModule.frameOverTime.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(uv, frameOverTime.minScalar, "UVModule.frameOverTime.minScalar", kParticleStoredFloat),
    PARTICLE_MODULE_FIELD(uv, startFrame, "UVModule.startFrame.scalar", kParticleStoredCurveScalar),
    PARTICLE_MODULE_FIELD(uv, startFrame.minScalar, "UVModule.startFrame.minScalar", kParticleStoredFloat),
};

float Frac(float v)
{
    return v - std::floor(v);
}

const FastPropertyName& MainTexName()
{
    // The name is looked up once, on the first call, and later calls reuse its index.
    static FastPropertyName name = []
    {
        FastPropertyName n;
        n.Init("_MainTex");
        return n;
    }();
    return name;
}

// Stands in when no sprite is usable: an empty rectangle, no pivot offset and a size of 1 by 1.
const ParticleSpriteInfo kEmptySpriteInfo = {0, 0, 0, 0, 0, 0, 1, 1};
} // namespace

UVModule::UVModule() : sprites(kMemParticles), spriteInfos(kMemParticles), ownsPropertyBlock(false)
{
    // ownsPropertyBlock is set by the constructor and not by the reset, so resetting a module in
    // use still lets the next PrepareSprites release the texture it had put on the renderer.
    ResetToDefaults();
}

void UVModule::ResetToDefaults()
{
    enabled = false;
    mode = kUVModeGrid;
    frameOverTime.Initialize(kMinMaxCurveCurve, kMaxPosition);
    Keyframe ramp[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    // Slopes of 1 at both keys make the segment from (0, 0) to (1, 1) a straight line, so the
    // frames advance evenly.
    ramp[0].inSlope = ramp[0].outSlope = ramp[1].inSlope = ramp[1].outSlope = 1.0f;
    frameOverTime.GetOrCreateMaxCurve().Assign(ramp, ramp + 2);
    // The keys were assigned directly, so the polynomials have to be built after them.
    frameOverTime.BuildPolynomials();
    startFrame.Initialize(kMinMaxCurveConstant, 0.0f);
    tilesX = tilesY = 1;
    animationType = kUVAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    flipU = flipV = 0.0f;
    randomRow = true;
    sprites.resize_initialized(1, SpriteData());
}

void UVModule::Validate()
{
    animationType = std::clamp(animationType, 0, 1);
    // The tile counts share one 32-bit word in the renderer, 12 bits each: larger ones would spill.
    tilesX = std::clamp(tilesX, 1, int32_t(kUVMaxTiles));
    tilesY = std::clamp(tilesY, 1, int32_t(kUVMaxTiles));
    cycles = std::max(std::trunc(cycles), 1.0f);
    // A NaN passes through std::max unchanged, because NaN < 1 is false. The negated test catches
    // it.
    if (!(cycles >= 1.0f))
        cycles = 1.0f;
    // Needs the clamped tilesY: with a stored value of 0 the upper bound would be -1, below the
    // lower one, which std::clamp does not allow.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.SetScalar(std::clamp(frameOverTime.scalar, 0.0f, kMaxPosition));
    startFrame.SetScalar(std::clamp(startFrame.scalar, 0.0f, kMaxPosition));
    flipU = std::clamp(flipU, 0.0f, 1.0f);
    flipV = std::clamp(flipV, 0.0f, 1.0f);
}

void UVModule::Update(const ParticleBuffer& buffer, float* positions) const
{
    const size_t count = buffer.GetParticleCount();
    const bool singleRow = mode == kUVModeGrid && animationType == kUVAnimationSingleRow;
    // Works out to 1 / tilesY, the share of [0, 1) that one row covers. A 4 x 2 sheet gives (1 /
    // 8) * 4 = 0.5.
    const float rowSize = (1.0f / float(tilesX * tilesY)) * float(tilesX);
    const float fixedRowStart = std::floor(float(tilesY) * (float(rowIndex) * rowSize)) * rowSize;
    // Squeezes the fraction into one row, or passes it through for the whole sheet. On a 4 x 2
    // sheet, fraction 0.5 in row 1 gives 0.5 + 0.5 * 0.5 = 0.75, which is tile 6 of 8, the third
    // in that row.
    const auto place = [&](float fraction, float rowStart)
    { return singleRow ? rowStart + ((rowStart + rowSize) - rowStart) * fraction : fraction; };
    // With two constants and no random row nothing depends on age or seed, so one value serves
    // every particle.
    const bool constant = frameOverTime.GetMode() == kMinMaxCurveConstant &&
                          startFrame.GetMode() == kMinMaxCurveConstant && !(singleRow && randomRow);
    if (constant)
    {
        const float value = place(Frac(startFrame.scalar + cycles * frameOverTime.scalar), fixedRowStart);
        // Fills whole groups of four: 5 particles write 8 values, so `positions` needs the padded
        // size.
        for (size_t i = 0; i < ((count + 3) & ~size_t(3)); ++i)
            positions[i] = value;
        return;
    }
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ForEachParticleBlock(
        0, count,
        [&](size_t block)
        {
            float t[4], rs[4], rf[4], s[4], f[4];
            for (size_t k = 0; k < 4; ++k)
            {
                // Lanes past the end repeat the last particle, so the inputs are not read beyond
                // the count while the padding slots still receive a valid position.
                const size_t i = std::min(block + k, count - 1);
                t[k] = buffer.agePercent[i] * 0.01f;
                rs[k] = ParticleRandom01(buffer.randomSeed[i], kStartFrameSalt);
                rf[k] = ParticleRandom01(buffer.randomSeed[i], kFrameOverTimeSalt);
            }
            // The start frame is sampled at time 0 for every particle, so a curve there
            // contributes its first value, whatever the age.
            EvaluateMinMaxCurve4(startFrame, zero, rs, s);
            EvaluateMinMaxCurve4(frameOverTime, t, rf, f);
            for (size_t k = 0; k < 4; ++k)
            {
                const size_t i = std::min(block + k, count - 1);
                float rowStart = fixedRowStart;
                // The row comes from the seed alone, so a particle stays in it for life. With 4
                // rows, a draw of 0.6 gives floor(2.4) = 2 and a start of 0.5.
                if (singleRow && randomRow)
                    rowStart =
                        std::floor(float(tilesY) * ParticleRandom01(buffer.randomSeed[i], kRandomRowSalt)) * rowSize;
                positions[block + k] = place(Frac(s[k] + cycles * f[k]), rowStart);
            }
        });
}

void UVModule::PrepareSprites(Renderer& renderer)
{
    if (!enabled || mode != kUVModeSprites)
    {
        // Only a block this module filled is released; one set by other code stays. Clearing the
        // flag keeps the release from repeating.
        if (ownsPropertyBlock)
            renderer.ReleasePropertyBlock();
        ownsPropertyBlock = false;
        return;
    }
    spriteInfos.clear();
    Texture2D* reference = nullptr;
    float referenceWidth = 0.0f;
    bool mixed = false;
    for (const SpriteData& entry : sprites)
    {
        Object* object = entry.sprite;
        // Skipped entries leave no hole, so the table can be shorter than the list and frame
        // numbers count usable sprites only.
        if (object == nullptr || !object->Is<Sprite>())
            continue;
        const Sprite& sprite = *static_cast<Sprite*>(object);
        const SpriteRenderData& data = sprite.GetRenderData();
        Texture2D* texture = data.texture;
        // A sprite without a texture of some size (or a first sprite without width) has no record.
        if (texture == nullptr || texture->GetDataWidth() <= 0 || texture->GetDataHeight() <= 0)
            continue;
        const Rectf& rect = data.textureRect;
        if (reference == nullptr)
        {
            // The first width is the divisor for all sizes below, so it has to be positive; the
            // negated test rejects NaN as well.
            if (!(rect.width > 0.0f))
                continue;
            reference = texture;
            referenceWidth = rect.width;
        }
        mixed = mixed || texture != reference;
        const float w = float(texture->GetDataWidth()), h = float(texture->GetDataHeight());
        const Vector2f& pivot = sprite.GetPivot();
        // Both sizes are divided by the first sprite's width, which keeps proportions. After a
        // first sprite of 64 x 32 (1 and 0.5), one of 128 x 64 gets 2 and 1.
        spriteInfos.push_back({rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h,
                               0.5f - pivot.x, 0.5f - pivot.y, rect.width / referenceWidth,
                               rect.height / referenceWidth});
    }
    // Only the reference texture gets bound, so rectangles belonging to another would show the
    // wrong pixels. Every record becomes the first one, and the frame count stays the same.
    if (mixed)
        for (ParticleSpriteInfo& info : spriteInfos)
            info = spriteInfos[0];
    if (reference == nullptr)
    {
        spriteInfos.push_back(kEmptySpriteInfo);
        if (ownsPropertyBlock)
            renderer.ReleasePropertyBlock();
        ownsPropertyBlock = false;
        return;
    }
    ShaderPropertySheet& block = renderer.GetWritablePropertyBlock();
    block.SetTextureByID(MainTexName().index, reference->GetTextureID(), kTexDim2D, 0);
    // The hash has to follow the last write to the block, since it covers the contents.
    block.ComputeHash();
    ownsPropertyBlock = true;
}

int32_t UVModule::GetFrameCount() const
{
    // The table is empty until PrepareSprites has run, and a count of 0 must not reach code that
    // divides by it.
    if (mode == kUVModeSprites)
        return std::max<int32_t>(int32_t(spriteInfos.size()), 1);
    return tilesX * tilesY;
}

UVModulePropertyBindings::UVModulePropertyBindings()
    : TableModulePropertyBindings(kUVProperties, int32_t(sizeof(kUVProperties) / sizeof(kUVProperties[0])))
{
}

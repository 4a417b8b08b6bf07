// Texture-sheet animation: each particle's position in its animation, in [0, 1), over a grid of
// tiles or a list of sprites on one texture; in sprite mode the sprites' rectangles for the renderer
// and their texture as the renderer's "_MainTex".
#pragma once

#include <cstddef>
#include <cstdint>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/References/PPtr.h"

class ParticleBuffer;
class Renderer;

struct SpriteData
{
    PPtr<Object> sprite;

    static const char* GetTypeString() { return "SpriteData"; }
    template <class V> void Transfer(V& transfer) { transfer.Transfer(sprite, "sprite"); }
};

// One usable sprite: its rectangle in its texture (normalised), its pivot offset (0.5 - pivot) and
// its size relative to the first usable sprite's width.
struct ParticleSpriteInfo
{
    float uMin, vMin, uMax, vMax;
    float pivotX, pivotY;
    float width, height;
};

enum
{
    kUVModeGrid = 0,
    kUVModeSprites = 1,
    kUVAnimationWholeSheet = 0,
    kUVAnimationSingleRow = 1,
    // The renderer's texture-sheet word keeps 12 bits of each tile count.
    kUVMaxTiles = 4095,
};

class UVModule : public ParticleSystemModule
{
public:
    UVModule();

    // Off, a grid of one tile rising over the life once, all UV channels, one empty sprite entry
    // (an existing first entry is kept).
    void ResetToDefaults();

    static const char* GetTypeString() { return "UVModule"; }
    template <class V> void Transfer(V& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(mode, "mode");
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(uvChannelMask, "uvChannelMask");
        transfer.Transfer(flipU, "flipU");
        transfer.Transfer(flipV, "flipV");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
        transfer.Transfer(sprites, "sprites");
        transfer.Align();
        if constexpr (V::IsReading() && !V::IsRemap())
            Validate();
    }
    // animationType into [0, 1], tiles into [1, 4095], whole cycles of at least 1, the row inside the
    // grid, both scalars into [0, 0.9999], flips into [0, 1].
    void Validate();

    // The animation position of every particle of the buffer into `positions` (padded to four).
    void Update(const ParticleBuffer& buffer, float* positions) const;
    // Rebuilds the sprite table from the list and puts the first sprite's texture on the renderer
    // (or takes the module's texture off it outside sprite mode).
    void PrepareSprites(Renderer& renderer);
    // Frames the renderer divides the position into: the sprites in sprite mode, else the tiles.
    int32_t GetFrameCount() const;

    int32_t mode;
    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX;
    int32_t tilesY;
    int32_t animationType;
    int32_t rowIndex;
    float cycles;
    int32_t uvChannelMask;
    float flipU;
    float flipV;
    bool randomRow;
    dynamic_array<SpriteData> sprites;

    dynamic_array<ParticleSpriteInfo> spriteInfos;
    bool ownsPropertyBlock;
};

// "UVModule.enabled" and the scalars and minimum scalars of "frameOverTime" and "startFrame"; 5 paths.
class UVModulePropertyBindings : public TableModulePropertyBindings
{
public:
    UVModulePropertyBindings();
};

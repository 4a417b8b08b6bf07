#pragma once
// Full-screen blits (a built-in copy shader or the caller's material, every pass or one) and the
// camera's image-effect chains over them, which move a camera's pixels from its stack's working
// texture to where its output goes.
#include <cstdint>

struct ImageFilterLists;
struct ImageFilterEntry;
class Material;
class RenderTexture;
class Texture;

enum BlitFlags : uint32_t
{
    kBlitSetTarget = 1u << 0,
    kBlitSetMainTexture = 1u << 1,
    kBlitKeepViewport = 1u << 2,
};

// The built-in blit material of an index (0 copy, 2 depth copy); null with an error while its
// shader is not loaded (a later call tries again).
Material* GetBlitMaterial(int index);
// Tests and runtime clean-up: the cached materials are forgotten, not destroyed.
void ForgetBlitMaterials();
// Plain copy; a null source copies the active target's camera rectangle into the destination.
void BlitTexture(Texture* source, RenderTexture* destination, bool keepViewport);
// Pass -1 draws every pass; an invalid pass is reported and nothing is drawn. The number of quads drawn.
int BlitTextureWithMaterial(Texture* source, RenderTexture* destination, Material& material, int pass, uint32_t flags,
                            int cubeFace = -1);
// Files the entry in the opaque list (its opaque byte set) or the final one, after every entry whose
// behaviour comes no later among its game object's components, so filters run in component order
// whatever order they were enabled in; an equal entry (same behaviour and callback) already in either
// list is taken out first, so re-adding moves it.
void AddImageFilter(ImageFilterLists& lists, const ImageFilterEntry& entry);
// Takes every equal entry out of both lists.
void RemoveImageFilter(ImageFilterLists& lists, const ImageFilterEntry& entry);
// Chains the entries from source to destination (null: the back buffer; they may be the same).
void RunImageFilterChain(RenderTexture* source, RenderTexture* destination, const ImageFilterEntry* entries, int count);
// The camera's two lists with its stack's targets; each returns where the camera draws next.
RenderTexture* RunOpaqueImageFilters(ImageFilterLists& lists);
RenderTexture* RunFinalImageFilters(ImageFilterLists& lists);
// The scene loop's image-effect steps.
void InstallImageEffectSteps();

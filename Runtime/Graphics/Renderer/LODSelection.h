#pragma once
// LOD choice for one group as one camera sees it: the group's record (switch values and fade words,
// refreshed when its transform changes), the per-group selection of the LODs to draw with their
// fade, the animated cross-fade step, and a renderer's own fade value from its group's.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

class Transform;

enum
{
    kMaximumLODLevels = 8,
};

enum LODFadeMode : int32_t
{
    kLODFadeModeNone = 0,
    kLODFadeModeCrossFade = 1,
    kLODFadeModeSpeedTree = 2,
};

// Fade words: a positive float is a fade zone width in switch-value units; these are the others.
enum LODFadeWord : uint32_t
{
    kLODFadeWordNone = 0,
    kLODFadeWordSpeedTree = 0x80000000u,
    kLODFadeWordAnimated = 0x80000001u,
    // Animated, and may also start from the previous LOD.
    kLODFadeWordAnimatedFromPrevious = 0x80000003u,
};

struct LODGroupLevel
{
    float screenRelativeHeight = 0.0f;
    float fadeTransitionWidth = 0.0f;
    // Instance IDs of the renderers this LOD draws.
    dynamic_array<int32_t> renderers;
};

// What the selection reads of a LOD group component (the component itself lives elsewhere).
struct LODGroupDescription
{
    int32_t instanceID = 0;
    Transform* transform = nullptr;
    Vector3f localReferencePoint = Vector3f::zero;
    float size = 1.0f;
    int32_t fadeMode = kLODFadeModeNone;
    bool animateCrossFading = false;
    int32_t lodCount = 0;
    LODGroupLevel lods[kMaximumLODLevels];
    // The group's index in its manager; 0 while it has none.
    int32_t managerIndex = 0;
};

struct LODGroupRecord
{
    Vector3f referencePoint;
    float size;
    // At or beyond it the group is culled.
    float cullValue;
    int32_t lodCount;
    float switchValues[kMaximumLODLevels];
    uint32_t fadeWords[kMaximumLODLevels];
    const LODGroupDescription* group;
    // Non-zero: the group's mask is this with fade 0.
    uint8_t forcedMask;
};

// A zeroed record (the dummy group 0 of every manager is one).
LODGroupRecord MakeEmptyLODGroupRecord();

// Rebuilds the record from the group at world reference point p and world size s. Logs the LOD 7
// cross-fade warning when the walk reaches a LOD 7 that draws renderers.
void ComputeLODGroupRecord(LODGroupRecord& record, const LODGroupDescription& group, const Vector3f& p, float s);

// Chooses the group's LODs: a the first LOD allowed (the maximum LOD level), b its bit, c the
// distance value, d the fade step of this computation. The mask and fade hold the previous
// computation's values on entry (animated cross-fades continue from them).
void SelectGroupLOD(const LODGroupRecord& record, int32_t a, uint32_t b, uint8_t& mask, float& fade, float c, float d);
// SelectGroupLOD for the groups from first to count, with the distance value k (orthographic) or k
// times the distance from the camera to each group's reference point.
void SelectGroupLODs(const LODGroupRecord* records, size_t first, size_t count, const Vector3f& camera,
                     bool orthographic, float k, int32_t a, uint32_t b, uint8_t* masks, float* fades, float d);
// One step of an animated cross-fade towards bit b; false when the caller should switch at once.
bool StepAnimatedCrossFade(uint32_t fadeWord, uint32_t b, uint8_t& mask, float& fade, float d);

// A renderer's LOD fade value from its own LOD mask and its group's mask and fade.
float CalculateLODFade(uint32_t rendererMask, uint32_t groupMask, float groupFade);

// The largest absolute component of the transform's lossy scale.
float GetLODGroupWorldScale(const Transform& transform);
// Bit i set when LOD i lists the renderer.
uint32_t GetRendererLODMask(const LODGroupDescription& group, int32_t rendererInstanceID);

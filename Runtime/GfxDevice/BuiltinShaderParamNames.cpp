// The four sorted name tables of the built-in shader values.
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
// Maps the names of built-in shader values to fixed indices and back. The arrays below are the
// source: a name's position is its index, and alias lists add further names and array sizes. The
// first lookup by name, or an explicit initialize call, builds four sorted tables under a mutex
// and publishes them through one atomic pointer; later lookups read them without the lock and use
// binary search. Going from index to name reads the arrays directly and needs no tables. Cleanup
// deletes the tables, and the next lookup by name builds them again.
const char* const kInstanceMatrixNames[kBuiltinInstanceMatrixCount] = {
    "orvix_ObjectToWorld", "orvix_WorldToObject", "orvix_MatrixV",
    "orvix_MatrixInvV",    "glstate_matrix_projection", "orvix_MatrixVP"};

// The order is fixed: the header's constants (light position 0 at 8, projection params at 38) and
// the numbers in kVectorAliases count positions here. An entry inserted in the middle shifts all
// that follow. The count must match too, since a missing entry would leave a null name that the
// sort passes to strcmp.
const char* const kVectorNames[kBuiltinVectorCount] = {
    "orvix_LightColor0", "orvix_LightColor1", "orvix_LightColor2", "orvix_LightColor3", "orvix_LightColor4",
    "orvix_LightColor5", "orvix_LightColor6", "orvix_LightColor7", "orvix_LightPosition0", "orvix_LightPosition1",
    "orvix_LightPosition2", "orvix_LightPosition3", "orvix_LightPosition4", "orvix_LightPosition5",
    "orvix_LightPosition6", "orvix_LightPosition7", "orvix_SpotDirection0", "orvix_SpotDirection1",
    "orvix_SpotDirection2", "orvix_SpotDirection3", "orvix_SpotDirection4", "orvix_SpotDirection5",
    "orvix_SpotDirection6", "orvix_SpotDirection7", "orvix_LightAtten0", "orvix_LightAtten1", "orvix_LightAtten2",
    "orvix_LightAtten3", "orvix_LightAtten4", "orvix_LightAtten5", "orvix_LightAtten6", "orvix_LightAtten7",
    "orvix_VertexLightParams", "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0",
    "_WorldSpaceCameraPos", "orvix_WorldTransformParams", "_ProjectionParams", "_ScreenParams", "_ZBufferParams",
    "orvix_OrthoParams", "_LightPositionRange", "orvix_Ambient", "orvix_LightmapFade", "orvix_OcclusionMaskSelector",
    "orvix_ProbesOcclusion", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "orvix_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar", "orvix_ShadowSplitSpheres0",
    "orvix_ShadowSplitSpheres1", "orvix_ShadowSplitSpheres2", "orvix_ShadowSplitSpheres3",
    "orvix_ShadowSplitSqRadii", "orvix_ShadowCascadeScales", "orvix_ShadowFadeCenterAndType", "orvix_ShadowColor",
    "orvix_LODFade", "orvix_LightmapST", "orvix_DynamicLightmapST", "orvix_SHAr", "orvix_SHAg", "orvix_SHAb",
    "orvix_SHBr", "orvix_SHBg", "orvix_SHBb", "orvix_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime",
    "orvix_DeltaTime", "orvix_4LightPosX0", "orvix_4LightPosY0", "orvix_4LightPosZ0", "orvix_4LightAtten0",
    "orvix_FogStart", "orvix_FogEnd", "orvix_FogDensity", "orvix_FogColor", "orvix_FogParams",
    "orvix_CameraWorldClipPlanes0", "orvix_CameraWorldClipPlanes1", "orvix_CameraWorldClipPlanes2",
    "orvix_CameraWorldClipPlanes3", "orvix_CameraWorldClipPlanes4", "orvix_CameraWorldClipPlanes5",
    "orvix_AmbientSky", "orvix_AmbientEquator", "orvix_AmbientGround", "orvix_IndirectSpecColor",
    "orvix_SpecCube0_HDR", "orvix_SpecCube0_BoxMax", "orvix_SpecCube0_BoxMin", "orvix_SpecCube0_ProbePosition",
    "orvix_SpecCube1_HDR", "orvix_SpecCube1_BoxMax", "orvix_SpecCube1_BoxMin", "orvix_SpecCube1_ProbePosition",
    "orvix_BillboardNormal", "orvix_BillboardTangent", "orvix_BillboardCameraParams", "orvix_ProbeVolumeMin",
    "orvix_ProbeVolumeSizeInv", "orvix_ProbeVolumeParams", "orvix_StereoEyeIndex",
    "orvix_LightIndicesOffsetAndCount", "orvix_MotionVectorsParams"};

// Some names also stand in kInstanceMatrixNames under another index: "orvix_MatrixV" is 1 here and
// 2 there. An index therefore only has meaning together with the table it came from.
const char* const kMatrixNames[kBuiltinMatrixCount] = {
    "glstate_matrix_projection", "orvix_MatrixV", "orvix_MatrixInvV", "orvix_MatrixVP", "orvix_WorldToCamera",
    "orvix_CameraToWorld", "orvix_WorldToShadow0", "orvix_WorldToShadow1", "orvix_WorldToShadow2",
    "orvix_WorldToShadow3", "orvix_LightmapMatrix", "orvix_Projector", "orvix_ProjectorDistance",
    "orvix_ProjectorClip", "orvix_GUIClipTextureMatrix", "orvix_WorldToLight", "orvix_CameraProjection",
    "orvix_CameraInvProjection", "orvix_ProbeVolumeWorldToObject", "orvix_MatrixPreviousM",
    "orvix_MatrixPreviousVP", "orvix_MatrixNonJitteredVP"};

const char* const kTextureNames[kBuiltinTextureCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "blackCube", "lightmap",
    "orvix_Lightmap", "orvix_LightmapInd", "orvix_ShadowMask", "orvix_DynamicLightmap",
    "orvix_DynamicDirectionality", "orvix_DynamicNormal", "_DitherMaskLOD", "_DitherMaskLOD2D",
    "orvix_RandomRotation16", "orvix_NHxRoughness", "orvix_SpecCube0", "orvix_SpecCube1", "orvix_ProbeVolumeSH"};

// One searchable entry. The name is a pointer to a string literal, so entries can be sorted and
// copied without owning any text.
struct NamedIndex
{
    const char* name;
    int index;
};

// A further name for an index that already has one. A positive arraySize says that the name stands
// for that many consecutive entries starting at index.
struct Alias
{
    const char* name;
    int index;
    int arraySize; // 0: a plain alternative name
};

// Indices are positions in kVectorNames. "glstate_light1_position" gives 9, the same as
// "orvix_LightPosition1", and "orvix_CameraWorldClipPlanes" gives 87 with size 6, covering entries
// 87 to 92.
const Alias kVectorAliases[] = {
    {"glstate_light0_diffuse", 0, 0}, {"glstate_light1_diffuse", 1, 0}, {"glstate_light2_diffuse", 2, 0},
    {"glstate_light3_diffuse", 3, 0}, {"glstate_light0_position", 8, 0}, {"glstate_light1_position", 9, 0},
    {"glstate_light2_position", 10, 0}, {"glstate_light3_position", 11, 0}, {"glstate_light0_attenuation", 24, 0},
    {"glstate_light1_attenuation", 25, 0}, {"glstate_light2_attenuation", 26, 0},
    {"glstate_light3_attenuation", 27, 0}, {"glstate_light0_spotDirection", 16, 0},
    {"glstate_light1_spotDirection", 17, 0}, {"glstate_light2_spotDirection", 18, 0},
    {"glstate_light3_spotDirection", 19, 0}, {"orvix_LightColor", 0, 8}, {"orvix_LightPosition", 8, 8},
    {"orvix_SpotDirection", 16, 8}, {"orvix_LightAtten", 24, 8}, {"_ShadowOffsets", 47, 4},
    {"orvix_ShadowSplitSpheres", 55, 4}, {"orvix_CameraWorldClipPlanes", 87, 6}};

// Indices are positions in kMatrixNames. Only "orvix_WorldToShadow" carries a size, 4 for entries
// 6 to 9; the other names lead to a single matrix.
const Alias kMatrixAliases[] = {
    {"_World2Shadow", 6, 0}, {"_World2Shadow0", 6, 0}, {"_World2Shadow1", 7, 0}, {"_World2Shadow2", 8, 0},
    {"_World2Shadow3", 9, 0}, {"orvix_World2Shadow", 6, 0}, {"orvix_World2Shadow0", 6, 0},
    {"orvix_World2Shadow1", 7, 0}, {"orvix_World2Shadow2", 8, 0}, {"orvix_World2Shadow3", 9, 0},
    {"_WorldToCamera", 4, 0}, {"_CameraToWorld", 5, 0}, {"_GUIClipTextureMatrix", 14, 0}, {"_LightMatrix0", 15, 0},
    {"_Projector", 11, 0}, {"_ProjectorDistance", 12, 0}, {"_ProjectorClip", 13, 0}, {"orvix_WorldToShadow", 6, 4}};

const Alias kInstanceMatrixAliases[] = {{"_Object2World", 0, 0}, {"_World2Object", 1, 0}};

// One kind of value in two views: sorted is ordered by name for Find, while arraySizes is ordered
// by index. Aliases add entries to sorted but not to arraySizes.
struct NameGroup
{
    std::vector<NamedIndex> sorted;
    std::vector<int16_t> arraySizes;

    // Joins the names and their aliases into one list, then sorts it. Names must be unique within
    // a group, aliases included, because the sort does not keep equal names in a fixed order and
    // Find returns just one of them.
    void Build(const char* const* names, int count, const Alias* aliases, size_t aliasCount)
    {
        sorted.clear();
        arraySizes.assign(count, 1);
        for (int i = 0; i < count; ++i)
            sorted.push_back({names[i], i});
        for (size_t i = 0; i < aliasCount; ++i)
        {
            sorted.push_back({aliases[i].name, aliases[i].index});
            // The size belongs to the index and not to the name: after the "orvix_LightColor"
            // alias, index 0 reports 8 even when it was found as "orvix_LightColor0". Plain
            // aliases have size 0 and must not overwrite it.
            if (aliases[i].arraySize > 0)
                arraySizes[aliases[i].index] = int16_t(aliases[i].arraySize);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const NamedIndex& a, const NamedIndex& b) { return std::strcmp(a.name, b.name) < 0; });
    }

    // Needs a prior Build, and the match is exact and case-sensitive. On a miss outIndex keeps its
    // old value; it may be null when only the presence of the name matters.
    bool Find(const char* name, int* outIndex) const
    {
        // The comparison must order names just as the sort in Build does, or the binary search
        // would miss entries. lower_bound gives the first name not less than the one sought, so
        // equality still has to be tested.
        auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                                   [](const NamedIndex& e, const char* n) { return std::strcmp(e.name, n) < 0; });
        if (it == sorted.end() || std::strcmp(it->name, name) != 0)
            return false;
        if (outIndex)
            *outIndex = it->index;
        return true;
    }
};

struct BuiltinNameTables
{
    NameGroup instanceMatrices, vectors, matrices, textures;
};

// Null means not built. Readers load the pointer without the mutex, which only keeps building and
// deleting apart.
std::atomic<BuiltinNameTables*> g_Tables{nullptr};
std::mutex g_TablesMutex;

// The reference stays valid until CleanupBuiltinShaderParamNames runs, so cleanup must not overlap
// with lookups.
const BuiltinNameTables& Tables()
{
    if (!g_Tables)
        InitializeBuiltinShaderParamNames();
    return *g_Tables.load();
}

// N is deduced from the array, so the bound follows each table's own length. The test for negative
// values comes before the cast, which would turn -1 into a huge number.
template <size_t N> const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && size_t(index) < N ? names[index] : "<noninit>";
}

// An index out of range counts as a single value, so callers can pass an index that was never
// found.
int16_t ArraySizeAt(const std::vector<int16_t>& sizes, int index)
{
    return index >= 0 && size_t(index) < sizes.size() ? sizes[index] : 1;
}
} // namespace

void InitializeBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(g_TablesMutex);
    // Tested again under the lock: two threads may both have seen null in Tables, and the second
    // must not build and leak another set.
    if (g_Tables)
        return;
    BuiltinNameTables* tables = new BuiltinNameTables();
    tables->instanceMatrices.Build(kInstanceMatrixNames, kBuiltinInstanceMatrixCount, kInstanceMatrixAliases,
                                   std::size(kInstanceMatrixAliases));
    tables->vectors.Build(kVectorNames, kBuiltinVectorCount, kVectorAliases, std::size(kVectorAliases));
    tables->matrices.Build(kMatrixNames, kBuiltinMatrixCount, kMatrixAliases, std::size(kMatrixAliases));
    tables->textures.Build(kTextureNames, kBuiltinTextureCount, nullptr, 0);
    // Stored only after all four groups are complete, so a reader without the lock sees either
    // null or finished tables.
    g_Tables.store(tables);
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> lock(g_TablesMutex);
    // The exchange clears the pointer in the same step, so a second cleanup deletes null, which
    // does nothing.
    delete g_Tables.exchange(nullptr);
}

bool FindBuiltinInstanceMatrixParam(const char* name, int* outIndex)
{
    return Tables().instanceMatrices.Find(name, outIndex);
}
bool FindBuiltinVectorParam(const char* name, int* outIndex) { return Tables().vectors.Find(name, outIndex); }
bool FindBuiltinMatrixParam(const char* name, int* outIndex) { return Tables().matrices.Find(name, outIndex); }
bool FindBuiltinTextureParam(const char* name, int* outIndex) { return Tables().textures.Find(name, outIndex); }

// Only the first index of an array reports its length: 47 gives 4 for the shadow offsets, while 48
// gives 1.
int16_t GetBuiltinVectorArraySize(int index) { return ArraySizeAt(Tables().vectors.arraySizes, index); }
int16_t GetBuiltinMatrixArraySize(int index) { return ArraySizeAt(Tables().matrices.arraySizes, index); }

const char* GetBuiltinVectorParamName(int index) { return NameAt(kVectorNames, index); }
const char* GetBuiltinMatrixParamName(int index) { return NameAt(kMatrixNames, index); }
const char* GetBuiltinTextureParamName(int index) { return NameAt(kTextureNames, index); }

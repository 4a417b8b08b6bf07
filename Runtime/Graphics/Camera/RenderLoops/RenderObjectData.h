#pragma once
// One visible render node drawn with one of its materials: the record the scene loop builds per
// node and material and every render loop sorts and walks. The loops never change it, except that
// the forward loop writes back the sub-shader it chose, so a second loop over the list keeps it.
#include <cstdint>

class Shader;

struct RenderObjectData
{
    Shader* shader = nullptr; // the material's shader, or the camera's replacement shader
    // The material's sort identity in the high 12 bits; in the low 20 the low bits of the node's
    // custom-property hash (0 when the material draws instanced).
    uint32_t sortKey = 0;
    uint32_t nodeIndex = 0; // into the camera's render-node queue
    int16_t renderQueue = 0;
    uint16_t subMeshIndex = 0;
    int16_t subShaderIndex = -1;   // -1 until a loop chooses one
    uint16_t materialIndex = 0;    // within the node
    float sortDistance = 0.0f;     // grows toward the camera
    float viewDepth = 0.0f;        // positive distance along the view direction
    uint32_t groupWord = 0;        // the node's batch group key << 16 | sub-mesh index
    uint32_t sortingKey = 0;       // sorting layer and order, or the sorting group's
    uint32_t sortingGroupWord = 0; // the node's sorting group; 0xFFFFF000 and above mean none
};

enum : uint32_t
{
    kNoSortingGroupWord = 0xFFFFF000u,
};

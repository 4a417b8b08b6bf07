#pragma once
// Blend shapes of a mesh: per-vertex deltas grouped into shapes (frames), and
// named channels whose weight walks through their frames.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/CoreString.h"

struct BlendShapeVertex
{
    Vector3f vertex, normal, tangent;
    uint32_t index = 0; // the mesh vertex the deltas apply to
    static const char* GetTypeString() { return "BlendShapeVertex"; }
    template <class V> void Transfer(V& transfer);
};

struct MeshBlendShape
{
    uint32_t firstVertex = 0; // the shape's run in the blend-shape vertices
    uint32_t vertexCount = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    static const char* GetTypeString() { return "MeshBlendShape"; }
    template <class V> void Transfer(V& transfer);
};

struct MeshBlendShapeChannel
{
    core::string name;
    uint32_t nameHash = 0;
    int32_t frameIndex = 0; // first of the channel's frames in the shapes and full weights
    int32_t frameCount = 0;
    static const char* GetTypeString() { return "MeshBlendShapeChannel"; }
    template <class V> void Transfer(V& transfer);
};

struct BlendShapeData
{
    dynamic_array<BlendShapeVertex> vertices = dynamic_array<BlendShapeVertex>(kMemDynamicArray);
    dynamic_array<MeshBlendShape> shapes = dynamic_array<MeshBlendShape>(kMemDynamicArray);
    dynamic_array<MeshBlendShapeChannel> channels = dynamic_array<MeshBlendShapeChannel>(kMemDynamicArray);
    dynamic_array<float> fullWeights = dynamic_array<float>(kMemDynamicArray);

    void Clear()
    {
        vertices.clear_dealloc();
        shapes.clear_dealloc();
        channels.clear_dealloc();
        fullWeights.clear_dealloc();
    }
    static const char* GetTypeString() { return "BlendShapeData"; }
    template <class V> void Transfer(V& transfer);
};

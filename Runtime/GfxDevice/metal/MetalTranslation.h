#pragma once
// Engine state values as Metal values: blend factors and operations, compare
// functions, stencil operations, cull modes, topologies and vertex formats.
#include <cstddef>
#include <cstdint>

uint32_t MetalBlendFactor(int engineFactor);
uint32_t MetalBlendOperation(int engineOperation);
uint32_t MetalDepthCompare(int engineFunction); // reversed: the device renders with reversed depth
uint32_t MetalStencilCompare(int engineFunction);
uint32_t MetalStencilOperation(int engineOperation);
uint32_t MetalCullMode(int engineCull);
uint32_t MetalPrimitiveType(int engineTopology);
// 0 (invalid) where the format has no Metal form of that dimension.
uint32_t MetalVertexFormat(int engineFormat, int dimension);

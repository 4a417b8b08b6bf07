#pragma once
// Fixed constants of the 2D solver, its heap entry points and its text output.
// The tunable values live in b2Tuning.h; everything here is constant.
#include <cfloat>
#include <cstddef>
#include <cstdint>

#define b2_maxFloat FLT_MAX
#define b2_epsilon FLT_EPSILON
#define b2_epsilonSquared 1.4210855e-14f
#define b2_pi 3.14159265359f
#define b2_twoPi 6.2831855f
#define b2_invTwoPi 0.15915494f
#define b2_degToRad 0.017453292f
#define b2_radToDeg 57.29578f

// Collision
#define b2_maxManifoldPoints 2
#define b2_maxPolygonVertices 8
// Fat boxes reach this far beyond the tight box, so small moves leave the tree alone.
#define b2_aabbExtension 0.1f
// Predicts the next step's motion: the fat box is stretched by this many displacements.
#define b2_aabbMultiplier 2.0f
#define b2_linearSlop 0.005f
#define b2_angularSlop 0.0349065885f
// Polygon clipping prefers the first polygon as reference unless the other is deeper by this.
#define b2_polygonClipTolerance (0.1f * b2_linearSlop)
// Points closer than this (squared) are welded when a polygon is built.
#define b2_weldDistanceSquared 0.00000625f

// Continuous collision
#define b2_maxSubSteps 8
#define b2_maxTOIContacts 32
#define b2_maxTOIBodies 64

// Every solver allocation, including the allocators' own chunks, goes through these (label Physics2D, 16-aligned).
void* b2Alloc(int32_t size);
void b2Free(void* memory);

// Prints one formatted line on standard output (joint dumps).
void b2Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

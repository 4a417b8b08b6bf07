// The trail job of the particle renderer: one ribbon per particle through its recorded points,
// each a triangle strip joined to the next particle's by repeated end vertices so that one strip
// draw covers the whole system.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

class ParticleBuffer;
struct ParticleSystemModuleSet;

struct ParticleTrailJobRecord
{
    // The system's live data, one reference held (dropped by the job).
    ParticleBuffer* buffer;
    ParticleSystemModuleSet* modules;
    // World-to-camera for world-space points, else simulation-to-camera.
    Matrix4x4f toCamera;
    Matrix4x4f cameraToWorld;
    Matrix4x4f emitterToWorld;
    Vector3f emitterScale;
    uint8_t sizeAffectsWidth;
    uint8_t inheritParticleColor;
    uint8_t renderModeIsMesh;
    uint8_t worldSpacePoints;
};

// Fills the record from the system's trail settings and the camera's matrices; no reference taken.
void FillParticleTrailJobRecord(ParticleTrailJobRecord& record, ParticleBuffer& buffer,
                                ParticleSystemModuleSet& modules, const Matrix4x4f& worldToCamera,
                                const Matrix4x4f& simulationToWorld, const Vector3f& emitterScale,
                                bool simulatesInWorld, bool renderModeIsMesh);

// Writes every particle's ribbon at `vertices` (24 or 52 bytes a vertex as the trail module asks)
// and returns the number of vertices written: 2 × (n + 1) + 2 for each particle with n points.
uint64_t WriteParticleTrails(const ParticleTrailJobRecord& record, uint8_t* vertices);

// The device's job over one slot: the ribbons, then the buffer reference goes.
void ParticleTrailGeometryJob(void* slot);

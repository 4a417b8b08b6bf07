/*
 * Stands in for a real graphics backend so that a test can see which surface operations were asked
 * for, and in what order. Create calls raise a counter and log a step, and the system and
 * offscreen ones also copy the current sizes into the record. Resolve later compares those copies
 * with the surface's sizes, which exposes a resize that was not followed by a rebuild. The log and
 * counters live in the kind, so surfaces sharing one kind share them.
 */
#pragma once
// A surface kind for tests: it builds nothing, records every step in order and checks, at present,
// that the surface's sizes are the ones its buffers were last built for.
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Orvix/DisplaySurface.h"

// Has no initialisers because the record comes from zeroed memory: no system buffer and built
// sizes of 0 until the create calls run.
struct RecordingSurface : OrvixDisplaySurfaceBase
{
    bool hasSystemBuffer;
    uint32_t builtSystemW, builtSystemH, builtTargetW, builtTargetH;
};

class RecordingSurfaceKind : public DisplaySurfaceKind
{
public:
    bool msaa = true;
    // Turning this off stops only the step log, which would otherwise grow with each frame; the
    // counters still run.
    bool record = true;
    std::vector<std::string> steps;
    int32_t system = 0, offscreen = 0, depth = 0, engine = 0, presents = 0;
    std::atomic<int32_t> inconsistentPresents{0};

    // Leaves inconsistentPresents as it is, so mismatches add up across clears.
    void ClearCounts()
    {
        steps.clear();
        system = offscreen = depth = engine = presents = 0;
    }

    OrvixDisplaySurfaceBase* CreateRecord() override
    {
        // Allocated with calloc, so DestroyRecord must release it with free, not delete.
        return static_cast<RecordingSurface*>(calloc(1, sizeof(RecordingSurface)));
    }
    void DestroyRecord(OrvixDisplaySurfaceBase* surface) override
    {
        Step("free");
        free(surface);
    }
    bool SupportsMSAA() const override { return msaa; }
    bool HasSystemBuffer(const OrvixDisplaySurfaceBase* surface) const override
    {
        return static_cast<const RecordingSurface*>(surface)->hasSystemBuffer;
    }
    bool IsPresentable(const OrvixDisplaySurfaceBase* surface) const override { return HasSystemBuffer(surface); }

    void CreateSystemBuffer(OrvixDisplaySurfaceBase* surface) override
    {
        RecordingSurface* s = static_cast<RecordingSurface*>(surface);
        s->hasSystemBuffer = true;
        s->builtSystemW = s->systemW;
        s->builtSystemH = s->systemH;
        ++system;
        Step("system");
    }
    void CreateOffscreenTarget(OrvixDisplaySurfaceBase* surface) override
    {
        RecordingSurface* s = static_cast<RecordingSurface*>(surface);
        s->builtTargetW = s->targetW;
        s->builtTargetH = s->targetH;
        ++offscreen;
        Step("offscreen");
    }
    void CreateDepthBuffer(OrvixDisplaySurfaceBase*) override
    {
        ++depth;
        Step("depth");
    }
    void CreateEngineSurfaces(OrvixDisplaySurfaceBase*) override
    {
        ++engine;
        Step("engine");
    }
    // The destroy calls only log. The system buffer flag and built sizes keep their values, so a
    // destroyed surface still counts as presentable.
    void DestroySystemBuffer(OrvixDisplaySurfaceBase*) override { Step("destroy-system"); }
    void DestroyOffscreenTarget(OrvixDisplaySurfaceBase*) override { Step("destroy-offscreen"); }
    void DestroyDepthBuffer(OrvixDisplaySurfaceBase*) override { Step("destroy-depth"); }
    void DestroyEngineSurfaces(OrvixDisplaySurfaceBase*) override { Step("destroy-engine"); }
    void StartFrame(OrvixDisplaySurfaceBase*) override { Step("start"); }
    void EndFrame(OrvixDisplaySurfaceBase*) override { Step("end"); }
    void Resolve(OrvixDisplaySurfaceBase* surface) override
    {
        const RecordingSurface* s = static_cast<const RecordingSurface*>(surface);
        // Built for a 1280x720 target and then set to 640x360 without a rebuild, the surface
        // counts as one mismatch here, however many of the sizes differ.
        if (s->builtSystemW != s->systemW || s->builtSystemH != s->systemH || s->builtTargetW != s->targetW ||
            s->builtTargetH != s->targetH)
            ++inconsistentPresents;
        Step("resolve");
    }
    void Present(OrvixDisplaySurfaceBase*) override
    {
        ++presents;
        Step("present");
    }

private:
    void Step(const char* name)
    {
        if (record)
            steps.push_back(name);
    }
};

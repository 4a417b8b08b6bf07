#pragma once
// Progress of a threaded load: a share of a progress value advanced once per
// listed object, and callbacks told about every object read.
#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

struct LoadProgress
{
    typedef void (*ObjectCallback)(Object* object, void* userData);
    struct Callback
    {
        ObjectCallback function;
        void* userData;
    };

    LoadProgress() : target(nullptr), scale(1.0f), total(0.0f), done(0.0f), callbacks(kMemTempAlloc) {}

    void Step()
    {
        done = done + 1.0f < total ? done + 1.0f : total;
        if (target != nullptr)
            *target = total == 0.0f ? 1.0f : done * scale / total;
    }
    void ObjectRead(Object* object)
    {
        for (const Callback& callback : callbacks)
            callback.function(object, callback.userData);
    }

    float* target;
    float scale;
    float total;
    float done;
    dynamic_array<Callback> callbacks;
};

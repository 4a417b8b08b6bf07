#pragma once
// Tests of shader code: a null device reporting any renderer kind, and objects made at run time
// on the test's object registry.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Objects/BaseClasses/Object.h"

class RendererKindTestDevice : public GfxDeviceNull
{
public:
    explicit RendererKindTestDevice(int kind) { m_Renderer = kind; }
};

template <class T> T* ProduceTestObject()
{
    return static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
}

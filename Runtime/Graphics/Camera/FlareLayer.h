#pragma once
// The flare layer (class 124): the component through which a camera draws lens flares. While it is
// enabled and active its camera has an entry in the flare manager.
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class Camera;

class FlareLayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(FlareLayer)
public:
    FlareLayer(MemoryLabel label, ObjectCreationMode mode);

protected:
    ~FlareLayer() override = default;

    void RegisterWithManager() override;
    void UnregisterFromManager() override;

private:
    // The camera whose entry this layer made: removed by it even when the camera went first.
    Camera* m_RegisteredCamera = nullptr;
};

// What a camera draws after its image: the flares of its enabled flare layer, with the view.
void RenderCameraFlareLayer(Camera& camera, const Matrix4x4f& view);

// Registers the class; its initialisation installs the lights' flare hooks and its cleanup removes them.
void RegisterFlareLayerClass();

#pragma once
// The GUI layer: the component through which a camera draws the legacy GUI elements after its
// image and answers which element lies under a screen point.
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

class Camera;
class GUIElement;

class GUILayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(GUILayer)
public:
    GUILayer(MemoryLabel label, ObjectCreationMode mode);

    // The topmost element (greatest local z, the lower instance ID among equal z) under the screen
    // position (pixels) through the layer's camera; null off the camera's viewport. Elements
    // enabled since the last render are not seen yet, and layer 2 never takes part.
    GUIElement* HitTest(const Vector2f& screenPosition);

protected:
    ~GUILayer() override = default;

    // A layer is found through its camera's game object, never through a manager list.
    void RegisterWithManager() override {}
    void UnregisterFromManager() override {}
};

// What the camera calls after its image: the elements of its enabled GUI layer, if any.
void RenderCameraGUILayer(Camera& camera);

// Registers the class; its initialisation creates the element manager and its cleanup destroys it.
void RegisterGUILayerClass();

#pragma once
// Command buffers at cameras' and lights' events. A camera's 25 event lists live here, by camera
// instance ID, made when something first attaches a buffer; the scene loop's camera-event step
// runs them with the global pass context. Lights keep their six lists in their shared data; the
// shadow code fires those events with the masks below.
#include <cstdint>

class Camera;
class PassContext;
class RenderNodeQueue;
class RenderingCommandBufferList;
class SharedLightData;

enum : int32_t
{
    kCameraEventCount = 25,
    kCameraEventAfterEverything = 20,
    kLightEventBeforeShadowMap = 0,
    kLightEventAfterShadowMap = 1,
    kLightEventBeforeScreenspaceMask = 2,
    kLightEventAfterScreenspaceMask = 3,
    kLightEventBeforeShadowMapPass = 4,
    kLightEventAfterShadowMapPass = 5,
};

// The camera's lists; created empty when `create`, else null for a camera without any.
RenderingCommandBufferList* GetCameraCommandBuffers(int32_t cameraInstanceID, bool create);
// Drops the camera's lists with their buffer references (a camera going away).
void RemoveCameraCommandBuffers(int32_t cameraInstanceID);
// Every camera's lists; runtime clean-up and tests.
void RemoveAllCameraCommandBuffers();
// The temporaries and resolved objects of every buffer of the camera, after its render.
void ReleaseCameraCommandBufferFrameResources(int32_t cameraInstanceID);

// The camera's buffers of the event (cameras pass every mask bit), drawing into the queue.
void FireCameraCommandBuffers(Camera& camera, int32_t event, RenderNodeQueue& queue);
// The light's buffers of the event whose mask shares a bit with the shadow code's mask.
void FireLightCommandBuffers(SharedLightData& light, int32_t event, int32_t mask, PassContext& context,
                             RenderNodeQueue& queue);

// The masks the shadow code fires light events with. Light types: 0 spot, 1 directional, 2 point.
// The whole shadow map (events 0 and 1).
int32_t LightShadowMapEventMask(int lightType);
// One shadow-map pass (events 4 and 5): a point light's cube face, a directional light's cascade.
int32_t LightShadowPassEventMask(int lightType, int faceOrCascade);

// Installs the scene loop's camera-event step.
void InstallCameraCommandBufferSteps();

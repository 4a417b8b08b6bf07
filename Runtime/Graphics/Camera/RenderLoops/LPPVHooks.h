#pragma once
// What the light-probe proxy volume records ask of the lighting side, which owns the volumes:
// whether the device can sample them and which volume a game object's component holds. Until
// the lighting side installs its answers, devices cannot and no game object has a volume.
// Never installed in the player: this system has no proxy-volume component, so no game object
// can hold a volume and the answers would always be "none".
#include <cstdint>

class GameObject;

struct LPPVHooks
{
    bool (*isDeviceSupported)() = nullptr;
    // True, with the component's volume index, when the game object has a proxy-volume component.
    bool (*findVolumeIndex)(const GameObject& gameObject, int16_t* outIndex) = nullptr;
};

const LPPVHooks& GetLPPVHooks();
// Returns the hooks it replaces, so that tests can put them back.
LPPVHooks SetLPPVHooks(const LPPVHooks& hooks);

#pragma once
// Whether two character controllers may collide: the layer collision matrix for their game
// objects' layers, then the layers and ignore lists carried by their actors' first shapes.
#include "StandIns/PhysicsKit/PxController.h"

class ControllerFilterCallback : public physx::PxControllerFilterCallback
{
public:
    ~ControllerFilterCallback() override {}
    bool filter(const physx::PxController& a, const physx::PxController& b) override;
};

// The one filter every controller move is given; it lives as long as the process.
ControllerFilterCallback& GetControllerFilterCallback();

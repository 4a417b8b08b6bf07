// The camera fuzzer's and seed program's registry: the classes a camera needs, and cameras made the
// way loading makes them.
#pragma once

class Camera;
class Object;

class CameraFuzzScope
{
public:
    CameraFuzzScope();
    ~CameraFuzzScope();
    CameraFuzzScope(const CameraFuzzScope&) = delete;
    CameraFuzzScope& operator=(const CameraFuzzScope&) = delete;

    Camera* NewCamera();
    void Destroy(Object* object);
};

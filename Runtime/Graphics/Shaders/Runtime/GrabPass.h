#pragma once
// Grab passes: copies of the camera's colour target into temporary textures that later passes
// sample. A named grab is copied once per camera and shared; the unnamed one is copied at every use.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct GrabRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What grabbing needs of the layers above it (cameras, the temporary texture pool, the device).
// Textures are opaque handles; null means none.
class GrabPassServices
{
public:
    virtual ~GrabPassServices() = default;
    virtual bool HasCurrentCamera() = 0;
    // The active render texture's whole area, else the camera's pixel rectangle rounded.
    virtual GrabRect GetGrabRect() = 0;
    // A bilinear "GrabPass Temp" texture of the size without depth, or null when the pool has none.
    virtual void* GetTemporaryTexture(int width, int height) = 0;
    virtual void ReleaseTemporaryTexture(void* texture) = 0;
    virtual void GetTextureSize(void* texture, int& width, int& height) = 0;
    // Copies that area of the current colour target to the texture's origin.
    virtual void CopyColorTarget(void* texture, const GrabRect& area) = 0;
    // Binds the texture (scale 1, offset 0) under the property name for the passes that follow.
    virtual void BindTexture(int nameID, void* texture) = 0;
};

// Negative x or y shrink the area and become 0; the size is limited to the texture's.
GrabRect ClipGrabRect(const GrabRect& area, int textureWidth, int textureHeight);

class GrabPass
{
public:
    // The property name unnamed grabs bind ("_GrabTexture").
    static int GetDefaultGrabName();
    static void SetServices(GrabPassServices* services);
    static GrabPassServices* GetServices();

    // reused: a named texture grabbed earlier in this camera, returned without a new copy.
    static void* GetGrabTexture(int nameID, bool isDefault, bool grabNow, bool& reused);
    // Grabs now and binds the texture; nothing without a camera.
    static void GrabNow(int nameID);
    // Returns every grab texture to the pool (end of a render loop).
    static void ReleaseAll();
    // Forgets the textures without returning them (the pool itself was reset).
    static void Reset();
};

// One render loop's grabs, prepared before drawing and applied by the passes.
class GrabPassCache
{
public:
    ~GrabPassCache();
    // 1, or 0 when no texture could be had.
    int Prepare(int nameID);
    // Copies unless a named grab already holds this camera's copy, then binds.
    void Apply(int nameID);

private:
    enum Flags
    {
        kFlagDefaultName = 1,
        kFlagHoldsGrab = 2
    };
    struct Record
    {
        void* texture = nullptr;
        GrabRect area;
        uint8_t flags = 0;
    };
    std::map<int, Record> m_Records;
};

// Makes pass application grab through these (through the render loop's cache when it has one).
void InstallGrabPassApplication();

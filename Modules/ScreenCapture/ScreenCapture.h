#pragma once
// Screenshots asked for by scripts: the request is stored, the screen is read back late in the same
// frame (the Metal device's capture step, or the OpenGL ES present through the shell surface
// services), super-sized captures render the frame n x n times with sub-pixel offsets and interleave
// the tiles, and a writer thread encodes the PNG into the application's persistent data folder.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

class ImageView;

class ICaptureScreenshot
{
public:
    virtual ~ICaptureScreenshot() = default;
    virtual bool IsCapturePending() = 0;
    virtual void CaptureNow() = 0;
};

// The module's instance while it is loaded, else null.
ICaptureScreenshot* GetICaptureScreenshot();

enum
{
    kMaxScreenshotSuperSize = 16,
};
// The largest image a capture makes: a super size that needs more is lowered until it fits.
const uint64_t kMaxScreenshotBytes = 256ull << 20;

// Replaces any pending request; the super size is clamped to 0..16.
void RequestScreenshot(const core::string& fileName, int32_t superSize);
// What a capture would write now: the full path ("" when nothing is pending) and the super size.
const core::string& GetPendingScreenshotPath();
int32_t GetPendingScreenshotSuperSize();
// Reads the screen (or renders the super-sized tiles) and hands the image to the writer thread.
void CaptureScreenshotFromScreen();
// The player loop's capture step: the Metal device captures here, OpenGL ES in its present.
void PlayerLoopScreenCapture();
// Tile pixel (x, y) of the pass with offsets (column, row) goes to result pixel (x n + column, y n + row);
// both images hold 4-byte pixels, the result n times the tile's size.
void InterleaveScreenshotTile(const ImageView& tile, int n, int column, int row, ImageView& result);
// Waits for the write in flight (tests, module clean-up).
void WaitForScreenshotWriter();

// Whether the joined path stays inside the folder: no empty name, NUL, ".." component or a symbolic
// link on the way that leads out of it, and the file itself is no symbolic link.
bool IsScreenshotPathInside(const core::string& folder, const core::string& fileName);

void CreateScreenCaptureModule();
void DestroyScreenCaptureModule();

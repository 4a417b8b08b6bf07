#pragma once
// A time manager in the manager table over a test clock that moves only when told, for test worlds
// that step frames one frame time at a time. Start puts it in and settles it (after a reset the
// manager skips a frame and takes the nominal step in the next, so from then on every frame is one
// frame time); Stop takes it out and puts back the clock it replaced.
class TimeManager;

class FixedFrameClock
{
public:
    void Start(float frameTime);
    // The clock moves by the frame time and the manager takes the frame.
    void Advance(float frameTime);
    void Stop();
    TimeManager* Time() const { return m_Time; }

private:
    TimeManager* m_Time = nullptr;
};

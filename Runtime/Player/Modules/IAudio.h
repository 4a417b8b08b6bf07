#pragma once
// What the player runtime asks of the audio module: pause with the application and stop everything
// at quit. The audio module implements it and publishes it through SetIAudio.
class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetPause(bool paused) = 0;
    virtual void StopAllSources() = 0;
};

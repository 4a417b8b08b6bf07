// The motion manager over SDL's sensors: an accelerometer when SDL finds one, no gyroscope and no
// device motion. Samples are read on a thread of their own at the requested interval, as the
// platform delivers them on its sensor queue. SDL reports metres per second squared with +y up in
// portrait at rest, the platform reports standard gravities with -y there, hence the scale and sign.
#include "Platforms/iPhone/Input/MotionManager.h"

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
MotionManagerFactory s_Factory = nullptr;

class MotionManagerSDL : public MotionManager
{
public:
    MotionManagerSDL() { m_SensorsStarted = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0; }
    ~MotionManagerSDL() override
    {
        StopAccelerometerUpdates();
        if (m_SensorsStarted)
            SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }

    bool IsAccelerometerAvailable() override { return FindAccelerometer() >= 0; }
    bool IsGyroAvailable() override { return false; }
    bool IsDeviceMotionAvailable() override { return false; }

    void StartAccelerometerUpdates(float interval, AccelerometerHandler handler) override
    {
        const int index = FindAccelerometer();
        if (index < 0 || m_Thread.joinable())
            return;
        SDL_Sensor* sensor = SDL_SensorOpen(index);
        if (sensor == nullptr)
            return;
        m_Stop = false;
        m_Thread = std::thread([this, sensor, interval, handler] {
            const auto period = std::chrono::duration<double>(interval > 0.0f ? interval : 1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            while (!m_Stop.load(std::memory_order_acquire))
            {
                SDL_SensorUpdate();
                float values[3] = {0.0f, 0.0f, 0.0f};
                if (SDL_SensorGetData(sensor, values, 3) == 0)
                {
                    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    handler(-values[0] / SDL_STANDARD_GRAVITY, -values[1] / SDL_STANDARD_GRAVITY,
                            -values[2] / SDL_STANDARD_GRAVITY, now);
                }
                std::this_thread::sleep_for(period);
            }
            SDL_SensorClose(sensor);
        });
    }
    void StartGyroUpdates(float) override {}
    void StartDeviceMotionUpdates(float) override {}
    void StopAccelerometerUpdates() override
    {
        m_Stop.store(true, std::memory_order_release);
        if (m_Thread.joinable())
            m_Thread.join();
    }
    void StopGyroUpdates() override {}
    void StopDeviceMotionUpdates() override {}
    bool GetLatestGyroRotationRate(Vector3Plain&) override { return false; }
    bool GetLatestDeviceMotion(DeviceMotionReading&) override { return false; }

private:
    int FindAccelerometer() const
    {
        if (!m_SensorsStarted)
            return -1;
        const int count = SDL_NumSensors();
        for (int i = 0; i < count; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL)
                return i;
        return -1;
    }

    bool m_SensorsStarted = false;
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};
} // namespace

MotionManagerFactory SetMotionManagerFactory(MotionManagerFactory factory)
{
    MotionManagerFactory previous = s_Factory;
    s_Factory = factory;
    return previous;
}

MotionManager* CreatePlatformMotionManager()
{
    if (s_Factory != nullptr)
        return s_Factory();
    return new MotionManagerSDL();
}

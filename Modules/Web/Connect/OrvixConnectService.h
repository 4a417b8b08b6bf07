#pragma once
// The analytics session of the player: an identifier that survives short interruptions and
// restarts, the foreground time played in it and the moment the player last went to the
// background, all kept in the player preferences; and the installation's cloud user identifier.
#include <cstdint>

#include "Runtime/Core/Strings/CoreString.h"

enum AnalyticsSessionState : int32_t
{
    kSessionStopped = 0,
    kSessionStarted = 1,
    kSessionPaused = 2,
    kSessionResumed = 3,
};

class OrvixConnectService
{
public:
    // Milliseconds since 1970.
    typedef uint64_t (*WallClockFunction)();
    // The managed announcement after the native listeners (state, identifier, elapsed, changed).
    typedef void (*ManagedNotifyFunction)(int32_t state, uint64_t sessionId, uint64_t elapsed, bool changed);

    OrvixConnectService() = default;
    ~OrvixConnectService();
    OrvixConnectService(const OrvixConnectService&) = delete;
    OrvixConnectService& operator=(const OrvixConnectService&) = delete;

    // Pause, the first scene-loaded list and player clean-up; once.
    void Subscribe();
    void Unsubscribe();

    void SetSessionState(int32_t state);
    int32_t GetSessionState() const { return m_State; }
    uint64_t GetSessionId() const { return m_SessionId; }
    // In the started and resumed states the stored time plus the time since the last resume.
    uint64_t GetSessionElapsedTime() const;
    // The preference, else an earlier installation's, else a new random one (saved at once).
    core::string GetCloudUserId();

    // A positive identifier from the monotonic clock's low word.
    static uint64_t NewSessionId();
    static uint64_t NewSessionIdFromClockWord(uint32_t x);

    // Milliseconds since 1970 from the keeper's wall clock (the one tests set).
    static uint64_t Now();

    // Tests: null restores gettimeofday and the managed runtime's method.
    static void SetWallClock(WallClockFunction clock);
    static void SetManagedNotify(ManagedNotifyFunction notify);

private:
    int32_t m_State = kSessionStopped;
    uint64_t m_SessionId = 0;
    uint64_t m_ElapsedTime = 0;
    uint64_t m_ResumeTime = 0;
    uint64_t m_BackgroundTime = 0;
    core::string m_CloudUserId;
    bool m_Subscribed = false;
};

// Made by the module's start-up step, destroyed by its shutdown step; null outside.
OrvixConnectService* GetOrvixConnectService();
void CreateOrvixConnectService();
void DestroyOrvixConnectService();

// The text between "\"userid\":\"" and the next double quote; empty when there is none.
core::string FindLegacyUserId(const char* text, size_t size);
// Decimal text as a number: leading digits only, 0 without any (and on overflow).
uint64_t ParsePrefsUInt64(const core::string& text);
void SetPrefsUInt64(const char* key, uint64_t value);
uint64_t GetPrefsUInt64(const char* key, uint64_t defaultValue);

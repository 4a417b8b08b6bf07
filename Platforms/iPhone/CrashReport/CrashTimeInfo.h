#pragma once
// Facts about the application, engine, device and session prepared ahead of a crash, so that the
// crash callback only writes: every text is a private NUL-terminated copy, replaced whole (a crash
// during a refresh sees the old or the new text, never half of one).
#include <cstdint>

struct CrashTimeInfoValues
{
    const char* bundleIdentifier;
    const char* displayName;
    const char* shortVersion;
    const char* cloudProjectID;
    const char* bundleVersion;
    const char* sdkVersion;
    uint32_t platform;
    const char* engineVersion;
    const char* os;
    const char* deviceModel;
    const char* cpu;
};

// Set-up: fixed texts and integers; the refreshed ones back to their start values (empty texts,
// session 0, graphics "Unknown", no managed exception). Null texts are kept as empty texts.
void FillCrashTimeInfo(const CrashTimeInfoValues& values);
void SetCrashGraphicsText(const char* renderer);
// In this order: build GUID, session ID, cloud user ID, device ID.
void SetCrashSessionTexts(const char* buildGUID, uint64_t sessionID, const char* cloudUserID, const char* deviceID);
// The three texts in the order the managed handler received them; sets the managed exception flag.
void SetCrashManagedException(const char* first, const char* second, const char* third);

// Appends the engine record (field 1000, length-delimited) to the descriptor. Allocation-free:
// lengths come from a counting pass over the same fields, bytes go out through a stack buffer.
// False when a write failed.
bool WriteCrashTimeInfoRecord(int fd);

// Tests: every text freed and every value back to before set-up.
void ResetCrashTimeInfo();

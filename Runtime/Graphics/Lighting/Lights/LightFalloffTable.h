#pragma once
// The realtime GI manager's light falloff table: counted, because every light record holds a
// reference to the table that was current when the light last refreshed it.
#include <atomic>
#include <cstdint>

class OrvixInputLightFalloffTable
{
public:
    // Takes over `values`, allocated under the GI label; the count starts at 1 for the creator.
    explicit OrvixInputLightFalloffTable(float* values) : m_RefCount(1), m_Values(values) {}
    virtual ~OrvixInputLightFalloffTable() = default;
    OrvixInputLightFalloffTable(const OrvixInputLightFalloffTable&) = delete;
    OrvixInputLightFalloffTable& operator=(const OrvixInputLightFalloffTable&) = delete;

    // Creates a table under the GI label with a count of 1.
    static OrvixInputLightFalloffTable* Create(float* values);

    void AddRef() { m_RefCount.fetch_add(1); }
    // The last release frees the values and then the table itself, so no reference can outlive it.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(); }
    const float* GetValues() const { return m_Values; }

protected:
    virtual void ReleaseValues();

private:
    std::atomic<int32_t> m_RefCount;
    float* m_Values;
};

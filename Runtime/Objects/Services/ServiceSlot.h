#pragma once
// The slot a higher subsystem fills with its implementation of a service the
// object model calls (persistent manager, GC handles, ...). Empty until then.
template <typename T> class ServiceSlot
{
public:
    T* Get() const { return m_Service; }
    // Returns the previous one, so that tests can put it back.
    T* Set(T* service)
    {
        T* previous = m_Service;
        m_Service = service;
        return previous;
    }

private:
    T* m_Service = nullptr;
};

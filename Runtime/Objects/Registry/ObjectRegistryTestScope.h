#pragma once
// Tests: a fresh object registry for the scope's lifetime: a type registry that
// holds only the Object record, an empty instance-ID map, run-time IDs from -12
// and the event-callback pool. Objects still registered at the end are
// destroyed; the registry is rebuilt empty afterwards if the process had one.
class ObjectRegistryTestScope
{
public:
    ObjectRegistryTestScope();
    ~ObjectRegistryTestScope();
    ObjectRegistryTestScope(const ObjectRegistryTestScope&) = delete;
    ObjectRegistryTestScope& operator=(const ObjectRegistryTestScope&) = delete;

private:
    bool m_HadRegistry;
    bool m_CreatedEventPool;
};

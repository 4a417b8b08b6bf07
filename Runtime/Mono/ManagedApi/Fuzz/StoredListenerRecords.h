#pragma once
// The stored listener records the fuzzer reads: an event kind byte, then records of
// mode (1), call state (1), target (1: 0 none, 1 live, 2 destroyed, 3 live subclass object),
// integer (4), float (4), boolean (1), then method name, object-argument type name and string
// argument, each a length byte and that many bytes. A record cut short ends the input.
#include <cstdint>
#include <string>
#include <vector>

struct StoredListenerRecord
{
    uint8_t mode = 0;
    uint8_t state = 2;
    uint8_t target = 1;
    int32_t intArgument = 0;
    float floatArgument = 0.0f;
    uint8_t boolArgument = 0;
    std::string methodName;
    std::string typeName;
    std::string stringArgument;
};

struct StoredListenerInput
{
    uint8_t eventKind = 0;
    std::vector<StoredListenerRecord> records;
};

StoredListenerInput ReadStoredListeners(const uint8_t* data, size_t size);
std::string WriteStoredListeners(const StoredListenerInput& input);

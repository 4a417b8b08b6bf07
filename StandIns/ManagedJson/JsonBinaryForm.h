#pragma once
// The package's binary form of JSON: a BSON document (libbson) whose one member "v" holds the
// value, so arrays and plain values travel as well as objects. Reading checks the whole document
// with libbson before any of it is used.
#include <cstdint>
#include <memory>
#include <vector>

#include <rapidjson/document.h>

#include "StandIns/ManagedJson/JsonSink.h"

class JsonBinarySink final : public JsonSink
{
public:
    JsonBinarySink();
    ~JsonBinarySink() override;
    void Null() override;
    void Bool(bool value) override;
    void Int(int64_t value) override;
    void Double(double value) override;
    void String(const char* text, size_t length) override;
    void StartObject() override;
    void Key(const char* text, size_t length) override;
    void EndObject() override;
    void StartArray() override;
    void EndArray() override;
    // The document's bytes once the one value is complete; empty while it is not.
    std::vector<uint8_t> Finish();

private:
    struct Level;
    Level& Top();
    // The key of the next member of the innermost document or array.
    std::string NextKey();
    std::vector<std::unique_ptr<Level>> m_Levels;
    bool m_Done = false;
};

// Fills the document with the value the bytes hold; false (and the document left null) for bytes
// that are no valid document of this form.
bool JsonBinaryToDocument(const uint8_t* bytes, size_t count, rapidjson::Document& document);

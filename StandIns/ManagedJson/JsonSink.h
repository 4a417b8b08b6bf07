#pragma once
// What a value walk writes to: the events of a JSON text, whichever form takes them (RapidJSON's
// text writers, the binary form, an object token). Native; holds no managed pointer.
#include <cstddef>
#include <cstdint>

class JsonSink
{
public:
    virtual ~JsonSink() = default;
    virtual void Null() = 0;
    virtual void Bool(bool value) = 0;
    virtual void Int(int64_t value) = 0;
    virtual void Double(double value) = 0;
    virtual void String(const char* text, size_t length) = 0;
    virtual void StartObject() = 0;
    virtual void Key(const char* text, size_t length) = 0;
    virtual void EndObject() = 0;
    virtual void StartArray() = 0;
    virtual void EndArray() = 0;
};

// Any RapidJSON handler (Writer, PrettyWriter) as a sink.
template <class Handler> class RapidJsonSink final : public JsonSink
{
public:
    explicit RapidJsonSink(Handler& handler) : m_Handler(handler) {}
    void Null() override { m_Handler.Null(); }
    void Bool(bool value) override { m_Handler.Bool(value); }
    void Int(int64_t value) override { m_Handler.Int64(value); }
    void Double(double value) override { m_Handler.Double(value); }
    void String(const char* text, size_t length) override { m_Handler.String(text, unsigned(length), true); }
    void StartObject() override { m_Handler.StartObject(); }
    void Key(const char* text, size_t length) override { m_Handler.Key(text, unsigned(length), true); }
    void EndObject() override { m_Handler.EndObject(); }
    void StartArray() override { m_Handler.StartArray(); }
    void EndArray() override { m_Handler.EndArray(); }

private:
    Handler& m_Handler;
};

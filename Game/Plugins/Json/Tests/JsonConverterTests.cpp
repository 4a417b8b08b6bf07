// The plugin converters: members and their order, which types each applies to, and the member list
// written first.
#include <gtest/gtest.h>

#include <string>

#include "Game/Plugins/Json/SampleDataFactory.h"
#include "Game/Plugins/Json/Tests/JsonCheckWorld.h"
#include "Game/Plugins/Json/VectorConverters.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "StandIns/ManagedJson/JsonText.h"
#include "StandIns/ManagedJson/JsonWriter.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

using OrvixEngine::TypeOf;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;
using OrvixEngine::Vector4;

namespace
{
using JsonConverters = JsonCheckWorld;

// Writes the value with this one converter in the list and returns the text, so a test sees the
// effect of a single converter.
std::string WrittenWith(KestromObject* value, JsonConverter* converter)
{
    ManagedArray<JsonConverter*>* converters = ManagedArray<JsonConverter*>::New(1);
    converters->Elements()[0] = converter;
    return KestromStringToUTF8(JsonText::SerializeWithConverters(value, 0, converters));
}
} // namespace

// The vectors are value types and go in boxed. Whole numbers are expected with a decimal point, as
// 1.0.
TEST_F(JsonConverters, VectorsAreWrittenAsTheirNamedMembers)
{
    EXPECT_EQ(WrittenWith(ManagedBox(Vector2{1, 2}), Vector2JsonConverter::New()), "{\"x\":1.0,\"y\":2.0}");
    EXPECT_EQ(WrittenWith(ManagedBox(Vector3{2, 4, 6}), Vector3JsonConverter::New()),
              "{\"x\":2.0,\"y\":4.0,\"z\":6.0}");
    // For Vector4 the w member is written first, so {1, 2, 3, 4} starts with 4.0.
    EXPECT_EQ(WrittenWith(ManagedBox(Vector4{1, 2, 3, 4}), Vector4JsonConverter::New()),
              "{\"w\":4.0,\"x\":1.0,\"y\":2.0,\"z\":3.0}");
}

// The match is on the exact type: SampleContainerRecord derives from SampleDataRecord, yet the
// member list converter turns it down. ReadJson raises even for the converter's own type, in line
// with get_CanRead being false.
TEST_F(JsonConverters, EachAppliesToItsOwnTypeOnlyAndNeverReads)
{
    Vector3JsonConverter* vector3 = Vector3JsonConverter::New();
    EXPECT_TRUE(JsonConverter::Accepts(vector3, TypeOf<Vector3>()));
    EXPECT_FALSE(JsonConverter::Accepts(vector3, TypeOf<Vector2>()));
    EXPECT_FALSE(JsonConverter::Accepts(vector3, TypeOf<Vector4>()));
    MemberListConverter* members = MemberListConverter::New();
    EXPECT_TRUE(JsonConverter::Accepts(members, TypeOf<SampleDataRecord>()));
    EXPECT_FALSE(JsonConverter::Accepts(members, TypeOf<SampleContainerRecord>())) << "derived types do not match";
    EXPECT_FALSE(vector3->get_CanRead());
    EXPECT_FALSE(members->get_CanRead());
    EXPECT_THROW(vector3->ReadJson(nullptr, TypeOf<Vector3>(), nullptr, nullptr), KestromException);
}

// The writer is null on purpose: the value has to be checked before anything is written, for a
// wrong type as well as for null.
TEST_F(JsonConverters, WrongValuesRaiseFromTheWrite)
{
    JsonWriter* writer = nullptr;
    EXPECT_THROW(Vector3JsonConverter::New()->WriteJson(writer, ManagedBox(Vector2{1, 2}), nullptr), KestromException);
    EXPECT_THROW(Vector3JsonConverter::New()->WriteJson(writer, nullptr, nullptr), KestromException);
}

// Point is never set and is expected as three zeros. The names in "members" follow the same order
// as the members after them.
TEST_F(JsonConverters, MemberListComesFirstAndArraysPassUnchanged)
{
    SampleDataRecord* record = SampleDataRecord::New();
    record->Id = KestromStringFromUTF8("r1");
    record->Number = 3;
    EXPECT_EQ(WrittenWith(record, MemberListConverter::New()),
              "{\"members\":[\"Id\",\"Number\",\"Point\"],\"Id\":\"r1\",\"Number\":3,"
              "\"Point\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}}");
    // The converter is called directly here, past the Accepts test. Given a list, it writes a
    // plain array whose elements carry no "members" entry.
    ManagedList<SampleDataRecord>* list = ManagedList<SampleDataRecord>::New();
    list->Add(record);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> text(buffer);
    // The sink writes through the rapidjson writer into the buffer, so all three must stay alive
    // until the text has been read.
    RapidJsonSink<rapidjson::Writer<rapidjson::StringBuffer>> sink(text);
    MemberListConverter::New()->WriteJson(JsonWriter::Over(&sink), list, nullptr);
    EXPECT_EQ(std::string(buffer.GetString()),
              "[{\"Id\":\"r1\",\"Number\":3,\"Point\":{\"x\":0.0,\"y\":0.0,\"z\":0.0}}]");
}

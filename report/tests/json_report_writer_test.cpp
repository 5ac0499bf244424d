// The SSD wear-gauge data file: the variable and its two lists, where the
// walk over the root stops, the sections a device carries and the compact
// form of their lists, attached devices, and the strings of the tree.
#include <gtest/gtest.h>

#include <string>

#include "common/output_stream.h"
#include "report/tests/sample/sample_report_tree.h"
#include "report/writers/json_report_writer.h"

namespace {

using qmvlk_report_test::Add;
using qmvlk_report_test::Render;
using VLKSDL_PRIVATE::PropertyFactory;
using VLKSDL_PRIVATE::PropertyPtr;

// Without a child both list keys are left out, whereas in the next test a first child that is a
// Device still brings an empty MetaPropertyList before the DeviceList.
TEST(JsonReportWriterTest, ARootWithoutChildrenHasNeitherList) {
  // Render is given a format and a flag but no tree, so it works on the factory's current root;
  // the returned pointer can be dropped because the factory holds the root itself.
  PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
  EXPECT_EQ(Render(1, true),
            "var TelvarSSDWearGaugeReportJSON = { \r\n"
            "   \"TelvarSSDWearGaugeReport\" : \r\n"
            "   {\r\n"
            "   }\r\n"
            "}");
  // The other reports have no data file.
  EXPECT_EQ(Render(1, false), "");
}

// MetaProperty children are taken first, then Device children, and the next child of another kind
// ends the walk. In the second case the ids run from 0 to 3: item 0 goes to the first list, device
// 1 to the second, and the MetaProperty with id 2 ends the walk, so device 3 is not written. In
// the first case no item comes before the devices, which leaves a blank line between the first
// list's brackets.
TEST(JsonReportWriterTest, TheWalkStopsAtTheFirstChildOfAnotherKind) {
  const struct {
    std::initializer_list<const char*> children;
    const char* lists;
  } cases[] = {
      {{"Device", "Device"},
       "      \"MetaPropertyList\" : \r\n      [\r\n\r\n      ],\r\n"
       "      \"DeviceList\" : \r\n      [\r\n"
       "         {\r\n            \"id\" : \"0\"\r\n         }, \r\n"
       "         {\r\n            \"id\" : \"1\"\r\n         }\r\n      ]\r\n"},
      {{"MetaProperty", "Device", "MetaProperty", "Device"},
       "      \"MetaPropertyList\" : \r\n      [\r\n"
       "         {\r\n            \"id\" : \"0\"\r\n         }\r\n      ],\r\n"
       "      \"DeviceList\" : \r\n      [\r\n"
       "         {\r\n            \"id\" : \"1\"\r\n         }\r\n      ]\r\n"},
  };
  for (const auto& c : cases) {
    // A named GetRoot starts a new tree, so the children of the first case do not carry over into
    // the second.
    const PropertyPtr root = PropertyFactory::GetRoot("TelvarSSDWearGaugeReport");
    int n = 0;
    for (const char* name : c.children) Add(root, name, {{"id", std::to_string(n++)}});
    EXPECT_EQ(Render(1, true), std::string("var TelvarSSDWearGaugeReportJSON = { \r\n"
                                           "   \"TelvarSSDWearGaugeReport\" : \r\n"
                                           "   {\r\n") +
                                   c.lists + "   }\r\n}");
  }
}

// A section's id without its blanks becomes the key. The Errors child and the Cache Config Status
// section, which has no items, leave no trace. Inside a section the walk passes over other kinds
// instead of stopping as it does at the root, so item b is written although a
// MetaPropertyStructure stands before it.
TEST(JsonReportWriterTest, ADeviceCarriesFourSectionsAndItsDevices) {
  const PropertyPtr controller = PropertyFactory::Create("Device");
  controller->SetAttribute("marketingName", "C");
  Add(controller, "Errors", {});
  const PropertyPtr identify = Add(controller, "MetaStructure", {{"id", "Identify Controller"}});
  Add(identify, "MetaProperty", {{"id", "a"}});
  Add(identify, "MetaPropertyStructure", {{"id", "left out"}});
  Add(identify, "MetaProperty", {{"id", "b"}});
  Add(controller, "MetaStructure", {{"id", "Cache Config Status"}});
  const PropertyPtr drive = Add(controller, "Device", {{"marketingName", "D1"}});
  Add(Add(drive, "MetaStructure", {{"id", "TelvarSSD Wear Gauge"}}), "MetaProperty", {{"id", "w"}});
  Add(controller, "Device", {{"marketingName", "D2"}});
  // A section after the devices is written one level deeper.
  Add(Add(controller, "MetaStructure", {{"id", "Physical Drive Status"}}), "MetaProperty", {{"id", "s"}});
  Common::OutputStreamToBuffer out;
  // Format 0 gives the compact lists. A level is three blanks: the items of IdentifyController
  // start at six, those of PhysicalDriveStatus at nine, because the DeviceList is still open when
  // that section is reached and its bracket closes after it.
  VLKSDL_PRIVATE::WriteJsonDevice(*controller, out, 0, 0);
  // The compact lists stay on the device's lines; the attribute objects
  // keep their own line ends and indentation.
  EXPECT_EQ(out.getBuffer(),
            "{\r\n"
            "   \"marketingName\" : \"C\","
            "\"IdentifyController\" : ["
            "      {\r\n         \"id\" : \"a\"\r\n      }, "
            "      {\r\n         \"id\" : \"b\"\r\n      }],\r\n"
            "   \"DeviceList\" : \r\n"
            "   [\r\n"
            "      {\r\n"
            "         \"marketingName\" : \"D1\","
            "\"TelvarSSDWearGauge\" : ["
            "            {\r\n               \"id\" : \"w\"\r\n            }]\r\n"
            "      },\r\n"
            "      {\r\n"
            "         \"marketingName\" : \"D2\"\r\n"
            "      },"
            "\"PhysicalDriveStatus\" : ["
            "         {\r\n            \"id\" : \"s\"\r\n         }]\r\n"
            "   ]\r\n"
            "}");

  // The spaced form puts the list's key and brackets on lines of their own.
  Common::OutputStreamToBuffer spaced;
  // Format 6 at depth 1 puts the key at three blanks and the items at six. The text starts with a
  // comma because the list follows the device's attributes and brings its own separator.
  VLKSDL_PRIVATE::WriteJsonMetaPropertyList(*identify, spaced, 6, 1, "IdentifyController");
  EXPECT_EQ(spaced.getBuffer(),
            ",\r\n   \"IdentifyController\" : \r\n   [\r\n"
            "      {\r\n         \"id\" : \"a\"\r\n      }, \r\n"
            "      {\r\n         \"id\" : \"b\"\r\n      }\r\n   ]");
}

TEST(JsonReportWriterTest, TextsAreJsonStrings) {
  const struct {
    std::string text;
    const char* written;
  } cases[] = {
      {"plain 87.50 %", "plain 87.50 %"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"a\\b", "a\\\\b"},
      {std::string("tab\there\x01", 9), "tab\\u0009here\\u0001"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.written, VLKSDL_PRIVATE::EscapeJsonString(c.text)) << c.text;
  const PropertyPtr item = PropertyFactory::Create("MetaProperty");
  // Names are escaped like values, an empty value is still written, and the pairs come out in name
  // order, not in the order of setting.
  item->SetAttribute("i\"d", "v\nw");
  item->SetAttribute("a", "");
  Common::OutputStreamToBuffer out;
  VLKSDL_PRIVATE::WriteJsonAttributes(*item, out, 1);
  EXPECT_EQ(out.getBuffer(), "   {\r\n      \"a\" : \"\",\r\n      \"i\\\"d\" : \"v\\u000Aw\"\r\n   }");
}

// The report object's opening, which nothing in the report writes: a
// report root opens its list, any other property names its type; the
// attribute pairs follow on the line, and the children's JSON is empty.
TEST(JsonReportWriterTest, TheReportHeaderOpensTheObjectOfItsProperty) {
  const PropertyPtr bare = PropertyFactory::Create("YRNReport");
  const PropertyPtr root = PropertyFactory::Create("TelvarSSDWearGaugeReport");
  root->SetAttribute("b", "2");
  root->SetAttribute("a", "1");
  Add(root, "Device", {{"id", "left out"}});
  const PropertyPtr device = PropertyFactory::Create("Device");
  device->SetAttribute("n", "say \"hi\"");
  Add(device, "MetaStructure", {});
  const struct {
    PropertyPtr property;
    int32_t format;
    uint32_t depth;
    const char* written;
  } cases[] = {
      {bare, 0, 0, "{ \"YRNReport\" : [}"},
      {bare, 6, 2, "      { \"YRNReport\" : [}\r\n"},
      {root, 0, 0, "{ \"TelvarSSDWearGaugeReport\" : [, \"a\" : \"1\", \"b\" : \"2\"},"},
      {root, 6, 0, "{ \"TelvarSSDWearGaugeReport\" : [, \"a\" : \"1\", \"b\" : \"2\"},\r\n"},
      {device, 0, 1, "{ \"type\" : \"Device\", \"n\" : \"say \\\"hi\\\"\", },"},
      {device, 6, 1, "   { \"type\" : \"Device\", \"n\" : \"say \\\"hi\\\"\", \r\n   },\r\n"},
  };
  for (const auto& c : cases) {
    Common::OutputStreamToBuffer out;
    // Format 0 leaves the depth out of account; format 6 indents by three blanks a level, so depth
    // 2 gives six.
    VLKSDL_PRIVATE::WriteJsonReportHeader(*c.property, out, c.format, c.depth);
    EXPECT_EQ(out.getBuffer(), c.written) << c.property->GetName() << " " << c.format << " " << c.depth;
    Common::OutputStreamToBuffer nothing;
    VLKSDL_PRIVATE::WriteJsonProperty(*c.property, nothing, c.format, c.depth);
    EXPECT_EQ(nothing.getBuffer(), "");
  }
}

}  // namespace

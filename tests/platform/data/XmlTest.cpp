/*
 * Checks that ParseXml fills a document from good text and names the line and column where bad
 * text fails.
 */
#include "platform/data/Xml.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Xml, ParsesWellFormedTextAndSaysWhereBadTextFails) {
  pugi::xml_document doc;
  ASSERT_TRUE(ParseXml("<a><b n=\"1\"/><!-- c --></a>", doc));
  EXPECT_STREQ(doc.first_child().first_child().attribute("n").value(), "1");

  struct Bad {
    const char* text;
    const char* where;
  };
  const Bad cases[] = {
      {"<a><b></a>", "line 1, column 9"},
      {"<a>\n  <b x=1/>\n</a>", "line 2, column 8"},
      {"<a", "line 1"},
  };
  for (const Bad& c : cases) {
    std::string error;
    // doc still holds the tree parsed above when the first bad text arrives, so the last check
    // shows that a failure clears older content.
    EXPECT_FALSE(ParseXml(c.text, doc, &error)) << c.text;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_TRUE(error.starts_with("malformed XML at ")) << error;
    EXPECT_FALSE(doc.first_child()) << "a failed parse leaves an empty document";
  }
}

}  // namespace
}  // namespace platform

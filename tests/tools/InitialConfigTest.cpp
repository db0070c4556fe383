// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

namespace {

// The progress file the program ships: a root holding an empty user list, in UTF-8.
TEST(InitialConfigTest, HoldsAnEmptyUserListWithNoCurrentUser)
{
    const std::string file = std::string(HARUNAMI_SOURCE_DIR) + "/data/config.xml";
    pugi::xml_document document;
    // parse_default leaves the XML declaration out of the tree; parse_declaration keeps it as the
    // document's first node, which is where the encoding is read below.
    const pugi::xml_parse_result parsed =
        document.load_file(file.c_str(), pugi::parse_default | pugi::parse_declaration);
    ASSERT_TRUE(parsed) << file << ": " << parsed.description();
    EXPECT_STREQ(document.first_child().attribute("encoding").value(), "UTF-8");
    const pugi::xml_node users = document.document_element().child("Users");
    ASSERT_TRUE(users);
    // child() finds Users wherever it stands among the children, so the comparison with the first
    // node of element type is what pins its place.
    EXPECT_EQ(users, document.document_element().find_child([](const pugi::xml_node& n) {
        return n.type() == pugi::node_element;
    })) << "Users is the root's first element";
    EXPECT_FALSE(users.first_child());
    EXPECT_STREQ(users.attribute("currentUser").value(), "");
}

} // namespace

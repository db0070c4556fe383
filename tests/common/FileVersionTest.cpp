// SPDX-License-Identifier: MIT
#include "common/FileVersion.h"

#include "support/StoreTestSupport.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace HarunamiCommon;
using StoreTest::TempFolder;

// Checks how a file's content is told apart from another content and which paths can be read at
// all. The first test feeds the same bytes to ContentDigest in many splits and compares with the
// digest of the whole, then collects digests of altered texts in a set. The second reads a regular
// file through ReadFileVersion and expects an errno value for other paths.
TEST(FileVersionTest, DigestIsTheSameForAnySplitIntoPiecesAndTellsVersionsApart)
{
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += static_cast<char>(i * 7 + 3);
    }
    const std::uint64_t whole = ContentDigest::Of(text);
    // The sizes lie on and next to 8 and 32, and 999 leaves a last piece of one byte.
    for (const std::size_t piece : {1, 3, 7, 8, 9, 31, 32, 33, 64, 999}) {
        ContentDigest digest;
        for (std::size_t at = 0; at < text.size(); at += piece) {
            const std::string_view part = std::string_view(text).substr(at, piece);
            digest.Add(part.data(), part.size());
        }
        EXPECT_EQ(digest.Value(), whole) << "pieces of " << piece;
    }
    // One byte changed anywhere, a byte more or less, trailing zero bytes: each another version.
    std::set<std::uint64_t> digests = {whole};
    for (const std::size_t at : {0, 5, 8, 27, 500, 999}) {
        std::string changed = text;
        changed[at] = static_cast<char>(changed[at] + 1);
        digests.insert(ContentDigest::Of(changed));
    }
    digests.insert(ContentDigest::Of(text.substr(1)));
    digests.insert(ContentDigest::Of(text + '\0'));
    digests.insert(ContentDigest::Of(text + std::string(8, '\0')));
    digests.insert(ContentDigest::Of(""));
    // A set drops equal values, so 11 means no collision: the whole text, six changed bytes and
    // four other lengths.
    EXPECT_EQ(digests.size(), 11u);
}

TEST(FileVersionTest, OnlyARegularFileIsRead)
{
    const TempFolder folder;
    const auto file = folder.Write("config.xml", "bytes");
    const std::optional<FileVersion> version = ReadFileVersion(file);
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->bytes, "bytes");
    EXPECT_EQ(version->stamp, StampOf(file));

    // Opening a pipe that has no writer can block a reader, so a wrong order of checks might hang
    // here rather than fail.
    const auto pipe = folder.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::pair<std::filesystem::path, int>> refused = {
        {folder.Path(), EISDIR}, {pipe, EINVAL}, {folder.Path() / "absent", ENOENT}};
    for (const auto& [path, reason] : refused) {
        std::error_code error;
        EXPECT_FALSE(ReadFileVersion(path, &error).has_value()) << path;
        EXPECT_EQ(error.value(), reason) << path;
    }
}

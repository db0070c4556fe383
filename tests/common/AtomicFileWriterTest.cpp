// SPDX-License-Identifier: MIT
#include "common/AtomicFileWriter.h"

#include "support/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using HarunamiCommon::AtomicFileWriter;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

TEST(AtomicFileWriterTest, PiecesOfAnySizeArriveWholeAndInOrder)
{
    const TempFolder folder;
    const auto target = folder.Write("config.xml", "old");
    // Small pieces, one that crosses the buffer's end, one of exactly its size and one far beyond it.
    const std::vector<std::size_t> sizes = {1, 10, 70000, 3, 65536, 200000, 7};
    std::string expected;
    {
        AtomicFileWriter file(target);
        char fill = 'a';
        for (const std::size_t size : sizes) {
            const std::string piece(size, fill++);
            file.Write(piece.data(), piece.size());
            expected += piece;
        }
        ASSERT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadBytes(target), expected);
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"}));
}

TEST(AtomicFileWriterTest, WithoutCommitTheTargetStaysAndNothingIsLeft)
{
    const TempFolder folder;
    const auto target = folder.Write("config.xml", "old");
    {
        AtomicFileWriter file(target);
        const std::string piece(100000, 'x');
        file.Write(piece.data(), piece.size());
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"}));
}

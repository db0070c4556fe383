// SPDX-License-Identifier: MIT
#include "common/AtomicFileWriter.h"

#include "support/StoreTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using HarunamiCommon::AtomicFileWriter;
using StoreTest::ReadBytes;
using StoreTest::TempFolder;

// Joins the pieces in memory as they are written and compares the whole file, 335557 bytes in all,
// with the joined string.
TEST(AtomicFileWriterTest, PiecesOfAnySizeArriveWholeAndInOrder)
{
    const TempFolder folder;
    const auto target = folder.Write("config.xml", "old");
    // Small pieces, one that crosses the buffer's end, one of exactly its size and one far beyond it.
    const std::vector<std::size_t> sizes = {1, 10, 70000, 3, 65536, 200000, 7};
    std::string expected;
    {
        // The writer is gone before the folder is listed, so a temporary file it left behind would
        // show up in the list.
        AtomicFileWriter file(target);
        char fill = 'a';
        for (const std::size_t size : sizes) {
            // Each piece gets a letter of its own, 'a' to 'g', so a lost, doubled or swapped piece
            // changes the bytes and not just the length.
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
        // Leaving the scope without Commit is the step under test: the destructor has to drop what
        // was written.
        AtomicFileWriter file(target);
        const std::string piece(100000, 'x');
        file.Write(piece.data(), piece.size());
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"config.xml"}));
}

TEST(AtomicFileWriterTest, LeftoversOfKilledWritersGoWhileAWriterStillWritingKeepsItsFile)
{
    const TempFolder folder;
    const auto target = folder.Write("config.xml", "old");
    // Six letters or digits after ".tmp" mark a writer's file. The names below miss that by one
    // character more or less, by a sign, or by belonging to another target.
    folder.Write("config.xml.tmpAb12Cd", "killed");
    folder.Write("config.xml.tmpZZZZZZ", "killed");
    // Names that only look alike, and what is no file of a writer.
    const std::vector<std::string> others = {"config.xml.tmp-note",
                                             "config.xml.tmpAb12C",
                                             "config.xml.tmpAb12Cde",
                                             "config.xml.tmpAb_2Cd",
                                             "other.xml.tmpAb12Cd",
                                             "config.xml.bak-20240101-000000",
                                             "victim.txt"};
    for (const std::string& name : others) {
        folder.Write(name, "kept");
    }
    // "Folder" and "Link00" are six letters or digits as well, so these two names fit the pattern
    // and only their kind can spare them.
    std::filesystem::create_directory(folder.Path() / "config.xml.tmpFolder");
    std::filesystem::create_symlink("victim.txt", folder.Path() / "config.xml.tmpLink00");

    // A writer in another process, stopped in the middle of its save until told to go on.
    int ready[2];
    int proceed[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(proceed), 0);
    // Both pipes exist before the fork, so parent and child share them: ready carries the child's
    // signal, proceed the parent's answer.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path. A normal return would run the folder's
    // destructor in the child and delete the files the parent still checks.
    if (child == 0) {
        AtomicFileWriter file(target);
        file.Write("new", 3);
        char signal = 'r';
        // The byte on ready says that the writer is open; the read on proceed then holds the child
        // in the middle of its save. Exit code 2 means the pipes failed, 1 that Commit did.
        if (::write(ready[1], &signal, 1) != 1 || ::read(proceed[0], &signal, 1) != 1) {
            ::_exit(2);
        }
        ::_exit(file.Commit() ? 0 : 1);
    }
    char signal = 0;
    // Blocks until the child's writer exists, otherwise the list taken next could lack its
    // temporary file.
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    std::vector<std::string> before = folder.List();

    EXPECT_EQ(AtomicFileWriter::RemoveAbandonedTemporaries(target), 2u);
    std::vector<std::string> after = folder.List();
    // The live writer's file has a name the test can't foresee, so the expected list is the
    // earlier one without the two planted leftovers.
    std::vector<std::string> expected;
    std::copy_if(before.begin(), before.end(), std::back_inserter(expected), [](const std::string& name) {
        return name != "config.xml.tmpAb12Cd" && name != "config.xml.tmpZZZZZZ";
    });
    EXPECT_EQ(after, expected) << "only the killed writers' files went";
    // The seven other names and four more make 11 entries, down from 13 before the call.
    EXPECT_EQ(after.size(), others.size() + 4)
        << "the live writer's file, the folder, the link and config.xml";
    // Shows that the clean-up did not reach through config.xml.tmpLink00 to the file it points to.
    EXPECT_EQ(ReadBytes(folder.Path() / "victim.txt"), "kept");

    ASSERT_EQ(::write(proceed[1], &signal, 1), 1);
    int status = 0;
    // Waiting for the child to end makes sure that its Commit is over before the target is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the live writer's save went through";
    EXPECT_EQ(ReadBytes(target), "new");
    for (const int descriptor : {ready[0], ready[1], proceed[0], proceed[1]}) {
        ::close(descriptor);
    }
}

/*
 * Checks writing a file by replacement: the content goes to a temporary file beside the target,
 * which takes its place only on commit. Some tests go through write_atomically, which does it all
 * in one call and returns an error text or nothing; others hold an AtomicFile to look at the
 * folder between its writes and the commit. The fixture's folder is listed afterwards to show that
 * no temporary file stays behind. The console language is shared by all the tests, and those that
 * look for Russian error texts depend on it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "folder_test.h"
#include "platform/atomic_file.h"
#include "view/i18n.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

using AtomicFileTest = FolderTest;

TEST_F(AtomicFileTest, ReplacesOnlyARegularFileOrAMissingOne) {
    enum class Made { nothing, file, folder, fifo };
    struct Case {
        const char* name;
        Made made;
        bool written;
        const char* error_part;  // in the message when refused
    };
    const Case cases[] = {
        {"missing.txt", Made::nothing, true, ""},
        {"file.txt", Made::file, true, ""},
        {"folder", Made::folder, false, "это папка"},
        {"fifo", Made::fifo, false, "не обычный файл"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        switch (c.made) {
            case Made::nothing:
                break;
            case Made::file:
                // Longer than "new", so writing over the start of the old content without cutting
                // it would leave a tail and fail the comparison.
                std::ofstream(path) << "an older and much longer content";
                break;
            case Made::folder:
                // The inner folder shows later that the refused folder kept its content, not just
                // its name.
                fs::create_directories(path / "inside");
                break;
            case Made::fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                break;
        }
        const std::optional<std::string> error = write_atomically(path.string(), "new");
        // An error means not written: for the fifo has_value() is true, so the left side is false,
        // as is c.written.
        EXPECT_EQ(!error.has_value(), c.written) << error.value_or("");
        if (c.written) {
            EXPECT_EQ(contents(path), "new");
        } else {
            // Stops here if there is no error, since the lines below dereference it.
            ASSERT_TRUE(error.has_value());
            EXPECT_NE(error->find(path.string()), std::string::npos) << *error;
            EXPECT_NE(error->find(c.error_part), std::string::npos) << *error;
        }
        // What was there before is still there.
        EXPECT_EQ(fs::is_directory(path / "inside"), c.made == Made::folder);
        EXPECT_EQ(fs::is_fifo(path), c.made == Made::fifo);
    }
    // No temporary file is left behind, whatever happened.
    EXPECT_EQ(listing(), (std::vector<std::string>{"fifo", "file.txt", "folder", "missing.txt"}));
}

TEST_F(AtomicFileTest, ARefusalSpeaksTheConsolesLanguage) {
    const fs::path folder = dir / "folder";
    fs::create_directories(folder);
    const std::pair<const char*, std::string> cases[] = {
        {"ru", folder.string() + " — это папка"},  // until the program sets another
        {"en", folder.string() + " is a folder"},
        {"de", folder.string() + " ist ein Ordner"},
        {"zh_Hans", folder.string() + " 是文件夹"},
    };
    for (const auto& [code, message] : cases) {
        i18n::set_console(code);
        EXPECT_EQ(write_atomically(folder.string(), "new"), message) << code;
        EXPECT_EQ(AtomicFile("").error(), Lang(code)("file_no_name")) << code;
    }
    // The setting outlives the loop, which ends on zh_Hans; without this, later tests that expect
    // Russian messages would fail.
    i18n::set_console(FIRST_LANGUAGE);
    EXPECT_EQ(AtomicFile("").error(), "не указано имя файла");
}

TEST_F(AtomicFileTest, ASocketIsRefusedToo) {
    const fs::path path = dir / "sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating zero that strcpy adds.
    ASSERT_LT(path.string().size(), sizeof(addr.sun_path));
    std::strcpy(addr.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Binding is what creates the socket's file at the path; nothing has to listen on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)), 0);
    EXPECT_TRUE(write_atomically(path.string(), "x").has_value());
    EXPECT_TRUE(fs::is_socket(path));
    ::close(fd);
}

TEST_F(AtomicFileTest, NoFolderOrNoNameFailsWithoutLitter) {
    for (const std::string& path : {(dir / "missing" / "f.txt").string(), std::string()}) {
        const std::optional<std::string> error = write_atomically(path, "x");
        ASSERT_TRUE(error.has_value()) << path;
        EXPECT_NE(*error, "");
    }
    // The missing parent folder must not have been created either.
    EXPECT_TRUE(listing().empty());
}

TEST_F(AtomicFileTest, NothingChangesUntilTheCommit) {
    const fs::path path = dir / "out.bin";
    std::ofstream(path) << "old";
    {
        // The inner scope ends this AtomicFile's life without a commit, so its destructor has to
        // do the cleaning up.
        AtomicFile file(path.string());
        ASSERT_TRUE(file.ok()) << file.error();
        EXPECT_TRUE(file.write("ab", 2));
        EXPECT_TRUE(file.write("cd", 2));
        EXPECT_EQ(contents(path), "old");
        EXPECT_EQ(listing().size(), 2u);  // the old file and the temporary one beside it
    }
    // Dropped without a commit: the old file stays and the temporary one is gone.
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(listing(), (std::vector<std::string>{"out.bin"}));

    AtomicFile file(path.string());
    // An empty write succeeds and adds nothing: "ab", "" and "cd" give "abcd".
    EXPECT_TRUE(file.write("ab", 2) && file.write("", 0) && file.write("cd", 2));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(contents(path), "abcd");
    // Once committed, the file takes nothing more.
    EXPECT_FALSE(file.write("x", 1));
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(contents(path), "abcd");
}

TEST_F(AtomicFileTest, APathTakenAfterTheStartIsStillRefusedAtTheCommit) {
    const fs::path path = dir / "late";
    AtomicFile file(path.string());
    ASSERT_TRUE(file.ok()) << file.error();
    file.write("x", 1);
    // The path was free when the AtomicFile was made, so only a second check at the commit can
    // notice the fifo. A plain rename would silently replace it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(file.commit());
    EXPECT_NE(file.error().find("не обычный файл"), std::string::npos) << file.error();
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(AtomicFileTest, TheModeIsGivenLessTheUmask) {
    const fs::path path = dir / "private";
    ASSERT_FALSE(write_atomically(path.string(), "x", 0600).has_value());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits. A common umask such as 022 takes nothing from 0600, so
    // the mode comes out unchanged.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace vontrel

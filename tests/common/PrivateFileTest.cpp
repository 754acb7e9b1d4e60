#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/PrivateFile.h"
#include "runtime/services/TempFolder.h"

namespace common {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t mode_of(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

class PrivateFileTest : public ::testing::Test {
  protected:
    TempFolder temp;
    fs::path file = temp.path() / "secret";
};

TEST_F(PrivateFileTest, NewFilesAreOwnerOnlyWhateverTheUmask) {
    for (const mode_t mask : {0000, 0022, 0077, 0277}) {
        SCOPED_TRACE(mask);
        fs::remove(file);
        const mode_t old = ::umask(mask);
        PrivateFile::replace(file, "a\nb");
        ::umask(old);
        EXPECT_EQ(mode_of(file), 0600u);
        EXPECT_EQ(read_text(file), "a\nb");
    }
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"secret"});
}

TEST_F(PrivateFileTest, ReplaceSwapsTheWholeFileAtOnce) {
    PrivateFile::replace(file, "old content");
    // Another name for the old file keeps the old content: the new file is a
    // new inode that took the name, not the old one rewritten in place.
    const fs::path old_link = temp.path() / "old";
    fs::create_hard_link(file, old_link);
    const auto old_inode = [&] {
        struct stat st {};
        ::stat(file.c_str(), &st);
        return st.st_ino;
    }();

    PrivateFile::replace(file, std::string(100000, 'n'));
    EXPECT_EQ(read_text(file), std::string(100000, 'n'));
    EXPECT_EQ(read_text(old_link), "old content");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_NE(st.st_ino, old_inode);
    EXPECT_EQ(mode_of(file), 0600u);

    PrivateFile::replace(file, "");
    EXPECT_EQ(read_text(file), "");
}

// The steps of a write, stopped where a crash would stop them.
TEST_F(PrivateFileTest, ACrashBeforeTheRenameLeavesTheOldContent) {
    PrivateFile::replace(file, "old");
    {
        PrivateFile staged = PrivateFile::stage(file, "new");
        // Written and synced, under another name.
        EXPECT_EQ(read_text(staged.temporary()), "new");
        EXPECT_EQ(mode_of(staged.temporary()), 0600u);
        EXPECT_EQ(staged.temporary().parent_path(), file.parent_path());
        EXPECT_EQ(read_text(file), "old");
        // The program dies here: the target still holds the old content, and
        // the next write works beside the leftover.
        const fs::path leftover = temp.path() / "secret.leftover";
        fs::copy_file(staged.temporary(), leftover);
    }
    EXPECT_EQ(read_text(file), "old");
    PrivateFile::replace(file, "newer");
    EXPECT_EQ(read_text(file), "newer");

    PrivateFile staged = PrivateFile::stage(file, "committed");
    const fs::path temporary = staged.temporary();
    staged.commit_replace();
    EXPECT_EQ(read_text(file), "committed");
    EXPECT_FALSE(fs::exists(temporary));
    EXPECT_THROW(staged.commit_replace(), PrivateFileError);
}

TEST_F(PrivateFileTest, CreateNeverTakesAnExistingName) {
    EXPECT_TRUE(PrivateFile::create(file, "first"));
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_FALSE(PrivateFile::create(file, "second"));
    EXPECT_EQ(read_text(file), "first");

    // Two writers staged at once: the first to commit wins.
    fs::remove(file);
    {
        PrivateFile a = PrivateFile::stage(file, "a");
        PrivateFile b = PrivateFile::stage(file, "b");
        EXPECT_TRUE(b.commit_create());
        EXPECT_FALSE(a.commit_create());
        EXPECT_EQ(read_text(file), "b");
    }

    // A dangling symbolic link holds the name too; nothing is written through it.
    const fs::path link = temp.path() / "link";
    fs::create_symlink(temp.path() / "elsewhere", link);
    EXPECT_FALSE(PrivateFile::create(link, "x"));
    EXPECT_FALSE(fs::exists(temp.path() / "elsewhere"));
    // Only the files made here are left: no temporary files.
    std::vector<std::string> names = names_in(temp.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"link", "secret"}));
}

TEST_F(PrivateFileTest, ErrorsNameTheStepTheFileAndTheReason) {
    struct Case {
        const char* what;
        fs::path target;
        std::vector<std::string> parts;
    };
    fs::create_directories(temp.path() / "folder" / "inside");
    const std::vector<Case> cases = {
        {"missing folder",
         temp.path() / "nowhere" / "secret",
         {"cannot create a temporary file beside", (temp.path() / "nowhere" / "secret").string(),
          "No such file or directory"}},
        {"a folder in the way",
         temp.path() / "folder",
         {"cannot replace", (temp.path() / "folder").string(), "Is a directory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            PrivateFile::replace(c.target, "x");
            ADD_FAILURE() << "no error";
        } catch (const PrivateFileError& e) {
            for (const std::string& part : c.parts)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
    // A failed replace leaves no temporary file behind.
    std::vector<std::string> names = names_in(temp.path());
    EXPECT_EQ(names, std::vector<std::string>{"folder"});
    EXPECT_THROW(PrivateFile::sync_folder(temp.path() / "nowhere"), PrivateFileError);
}

}  // namespace
}  // namespace common

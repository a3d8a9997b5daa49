// Privileged programs open their files through SafePath: links, folders others may write and
// files of the wrong kind are refused before anything is read, written or removed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/SafePath.h"
#include "tests/support/Files.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::safepath::IsTrustedFolder;
using platform::safepath::OpenFileIn;
using platform::safepath::OpenTrustedFile;
using platform::safepath::OpenTrustedFolder;

// Any uid other than root's serves here, as the tests run as root; giving a folder to it needs
// root too.
constexpr uid_t kNobody = 65534;

// GoogleTest builds a new fixture object for each test, so every test has its own m_dir. That is
// why names such as "sticky" and "group-writable" can be used again in another test without mkdir
// failing on an existing folder.
class SafePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "owners other than the caller need root";
        // mkdtemp makes the folder 0700 for its owner, root here.
        ASSERT_FALSE(Dir().empty());
    }
    // The mode is set by chmod because mkdir's mode is cut by the umask: under 022, asking mkdir
    // for 0775 gives 0755, and a folder meant to be refused would pass. The checks are EXPECT, as
    // ASSERT cannot be used in a function that returns a value.
    std::string Make(const std::string& name, mode_t mode, uid_t owner = 0) {
        const std::string path = Dir() + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        EXPECT_EQ(chown(path.c_str(), owner, 0), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }
    std::string Dir() const { return m_dir.Path().string(); }
    testenv::TempDir m_dir;
};

TEST_F(SafePathTest, FolderIsTrustedOnlyWhenNobodyElseCanChangeTheWayToIt) {
    // The link points at the folder that the first case trusts, so only the link itself can be the
    // reason for refusal.
    const std::string ownLink = Dir() + "/link";
    ASSERT_EQ(symlink(Dir().c_str(), ownLink.c_str()), 0);
    struct Case {
        std::string path;
        bool trusted;
        int error;
    };
    // The calls to Make run while the table is built, so all the folders exist before the first
    // check.
    const Case cases[] = {
        {Dir(), true, 0},                                   // below the sticky /tmp
        {"/", true, 0},                                     //
        {"/" + Dir() + "//./", true, 0},                    // empty names and "." pass
        {Make("root-only", 0755), true, 0},                 //
        {Make("group-writable", 02775), false, EPERM},      // the settings folder's mode
        {Make("others-own", 0755, kNobody), false, EPERM},  //
        {Make("sticky", 01777) + "/..", false, EINVAL},     // no way back up
        {ownLink, false, ENOTDIR},                          // a link, even to a good folder
        {Dir() + "/missing", false, ENOENT},                //
        {"relative/path", false, EINVAL},                   //
    };
    for (const Case& c : cases) {
        // Two EPERM cases follow each other: without the reset, the errno of the first could
        // satisfy the second.
        errno = 0;
        EXPECT_EQ(IsTrustedFolder(c.path), c.trusted) << c.path;
        // A call that succeeds may leave any errno, so it is compared for refusals only.
        if (!c.trusted) {
            EXPECT_EQ(errno, c.error) << c.path;
        }
    }
}

TEST_F(SafePathTest, AFolderBelowOneThatOthersMayWriteIsNotTrusted) {
    const std::string open = Make("group-writable", 0775);
    // The inner folder is root's and 0755, good enough by itself; the refusal comes from its 0775
    // parent.
    const std::string inner = open + "/inner";
    ASSERT_EQ(mkdir(inner.c_str(), 0755), 0);
    EXPECT_FALSE(IsTrustedFolder(inner));
    // A sticky folder may be passed: others cannot move the root-owned folder inside it.
    const std::string sticky = Make("sticky", 01777);
    const std::string kept = sticky + "/kept";
    ASSERT_EQ(mkdir(kept.c_str(), 0755), 0);
    EXPECT_TRUE(IsTrustedFolder(kept));
    EXPECT_FALSE(IsTrustedFolder(sticky)) << "files are never made in a folder others may write";
}

TEST_F(SafePathTest, FilesOpenOnlyWhenRegularAndNeverThroughALink) {
    const std::string target = Dir() + "/target";
    ASSERT_TRUE(testenv::WriteFile(target, "secret"));
    const std::string link = Dir() + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    const std::string fifo = Dir() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(OpenTrustedFile(target, O_RDONLY));
    // Were the link followed, O_TRUNC would empty the target, and the read of "secret" at the end
    // would show it.
    EXPECT_FALSE(OpenTrustedFile(link, O_WRONLY | O_TRUNC));
    EXPECT_FALSE(OpenTrustedFile(Dir() + "/dangling", O_WRONLY)) << "missing file";
    // Opened for reading without a writer, a FIFO would block; it is refused at once instead.
    EXPECT_FALSE(OpenTrustedFile(fifo, O_RDONLY));
    EXPECT_EQ(testenv::ReadFile(target), "secret");

    const platform::UniqueFd folder = OpenTrustedFolder(Dir());
    ASSERT_TRUE(folder);
    EXPECT_FALSE(OpenFileIn(folder.Get(), "../target", O_RDONLY)) << "names only, no paths";
}

TEST_F(SafePathTest, ANewFileGetsExactlyTheModeAskedForWhateverTheUmask) {
    // With a mask of 0 the kernel strips nothing, so a bit requested beyond 0644 would show in the
    // result.
    const mode_t old = umask(0);
    const platform::UniqueFd file =
        OpenTrustedFile(Dir() + "/new", O_WRONLY | O_CREAT | O_EXCL, 0644);
    // The umask belongs to the whole process. It is put back before the ASSERT, which returns on
    // failure and would leave 0 for later tests.
    umask(old);
    ASSERT_TRUE(file);
    struct stat st {};
    ASSERT_EQ(fstat(file.Get(), &st), 0);
    // st_mode also holds the file type: 0100644 & 07777 leaves 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(SafePathTest, UnlinkLeavesAFilePutInThePlaceOfTheOneChecked) {
    const platform::UniqueFd folder = OpenTrustedFolder(Dir());
    const std::string path = Dir() + "/log";
    ASSERT_TRUE(testenv::WriteFile(path, "checked"));
    // Holding this descriptor open keeps the first file's inode in use, so the file that replaces
    // it cannot be given the same inode number.
    const platform::UniqueFd checked = OpenFileIn(folder.Get(), "log", O_RDONLY);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(testenv::WriteFileAtomically(path, "planted"));
    EXPECT_FALSE(platform::safepath::UnlinkIfSame(folder.Get(), "log", checked.Get()));
    EXPECT_EQ(testenv::ReadFile(path), "planted");

    // A fresh open refers to the file now under the name, so the same call that refused before
    // removes it.
    const platform::UniqueFd current = OpenFileIn(folder.Get(), "log", O_RDONLY);
    EXPECT_TRUE(platform::safepath::UnlinkIfSame(folder.Get(), "log", current.Get()));
    EXPECT_FALSE(testenv::FileExists(path));
}

}  // namespace

// The machine store as root meets it once installed: in a folder the administrators' group
// (sudo) may write, where a member may plant links, FIFOs and unfinished changes. Root only reads
// it there, never follows or waits on what was planted, and leaves it as it found it.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/RegistryStore.h"
#include "platform/RegistryStoreTrust.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::RegHive;
using platform::RegistryStore;
using platform::RegResult;
using platform::RegTransaction;
using platform::RegValue;

// Long enough for any reader to answer on a loaded machine; a reader still waiting then hangs.
constexpr std::chrono::seconds kHangDeadline{30};

gid_t SudoGroup() {
    const struct group* sudo = getgrnam("sudo");
    return sudo ? sudo->gr_gid : 27;
}

// A folder as the package makes the store's: root:sudo 2775, the store root:sudo 0664 in it.
void MakeGroupWritable(const std::string& folder) {
    chown(folder.c_str(), 0, SudoGroup());
    chmod(folder.c_str(), 02775);
    for (const auto& entry : fs::directory_iterator(folder)) {
        chown(entry.path().c_str(), 0, SudoGroup());
        chmod(entry.path().c_str(), 0664);
    }
}

class RegistryStoreRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "root reads and writes the machine store here";
        // Others may pass through to the store, as to /var/lib/velunder.
        chmod(m_dir.Path().c_str(), 0755);
        fs::create_directory(Folder());
        // Seeded while the folder is still root's alone, then opened to the group.
        RegistryStore seed(RegHive::LocalMachine, Store());
        ASSERT_EQ(seed.SetValue("K", "v", RegValue::Dword(1)), RegResult::Ok);
        MakeGroupWritable(Folder());
    }

    std::string Folder() const { return m_dir / "settings"; }
    std::string Store() const { return Folder() + "/machine.db"; }
    std::string Journal() const { return Store() + "-journal"; }

    // A read of K\v in a process of its own, as root or as nobody of the sudo group; the answer
    // is "ok VALUE", "busy", "unavailable" or "notfound".
    std::string ReadInAnotherProcess(bool asGroupMember = false) {
        std::vector<std::string> argv = {VLN_PLATFORM_TESTHELPER, "read-machine", Store(), "K",
                                         "v"};
        if (asGroupMember) {
            argv.insert(argv.begin(),
                        {"setpriv", "--reuid=nobody", "--regid=nogroup", "--groups=sudo", "--"});
        }
        testenv::ChildProcess reader(argv);
        auto result = reader.Wait(kHangDeadline);
        if (!result) return "hung";
        const auto end = result->out.find('\n');
        return result->out.substr(0, end);
    }

    testenv::TempDir m_dir;
};

struct Planted {
    const char* what;
    void (*plant)(const std::string& store);
    const char* answer;
};

TEST_F(RegistryStoreRootTest, RootReadsOnlyARegularStoreAndNeverWaitsOnWhatWasPlanted) {
    const Planted cases[] = {
        {"nothing", [](const std::string&) {}, "ok 1"},
        {"a FIFO as the store",
         [](const std::string& store) {
             fs::rename(store, store + ".real");
             mkfifo(store.c_str(), 0664);
         },
         "unavailable"},
        {"a link to a store elsewhere",
         [](const std::string& store) {
             fs::rename(store, store + ".real");
             fs::create_symlink(store + ".real", store);
         },
         "unavailable"},
        {"a FIFO as the journal",
         [](const std::string& store) { mkfifo((store + "-journal").c_str(), 0664); }, "busy"},
    };
    const std::string pristine = *testenv::ReadFile(Store());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"machine.db", "machine.db-journal", "machine.db.real"}) {
            fs::remove(Folder() + "/" + name);
        }
        testenv::WriteFile(Store(), pristine);
        c.plant(Store());
        EXPECT_EQ(ReadInAnotherProcess(), c.answer);
    }
}

TEST_F(RegistryStoreRootTest, AnUnfinishedChangeReadsBusyToRootAndIsLeftForTheGroupToRollBack) {
    const auto run = testenv::RunProcess({VLN_PLATFORM_TESTHELPER, "cut-short", Store()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(testenv::FileExists(Journal()));
    const auto store = testenv::ReadFile(Store());
    const auto journal = testenv::ReadFile(Journal());

    RegistryStore machine(RegHive::LocalMachine, Store());
    RegValue value;
    EXPECT_EQ(machine.GetValue("K", "v", &value), RegResult::Busy);
    EXPECT_NE(machine.LastError().find("cut short"), std::string::npos) << machine.LastError();
    EXPECT_EQ(ReadInAnotherProcess(), "busy");
    // Compared as a whole: the bytes of a database say nothing to a reader of the log.
    EXPECT_TRUE(testenv::ReadFile(Store()) == store) << "root rolled nothing back";
    EXPECT_TRUE(testenv::ReadFile(Journal()) == journal);

    // Any program of a group member rolls it back, as SQLite does after a crash.
    EXPECT_EQ(ReadInAnotherProcess(true), "ok 1");
    EXPECT_FALSE(testenv::FileExists(Journal()));
    EXPECT_EQ(ReadInAnotherProcess(), "ok 1");
}

// The poll decides the store's trust once for all its reads: every one of them still reads the
// group's store as untrusted input, and leaves an unfinished change for the group.
TEST_F(RegistryStoreRootTest, EveryReadOfAPollReadsTheGroupsStoreAsUntrusted) {
    const auto run = testenv::RunProcess({VLN_PLATFORM_TESTHELPER, "cut-short", Store()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto journal = testenv::ReadFile(Store() + "-journal");
    {
        platform::RegistryReadSnapshot poll;
        RegistryStore machine(RegHive::LocalMachine, Store());
        RegValue value;
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(machine.GetValue("K", "v", &value), RegResult::Busy) << "read " << read;
        }
    }
    EXPECT_TRUE(testenv::ReadFile(Store() + "-journal") == journal) << "root rolled nothing back";
}

TEST_F(RegistryStoreRootTest, RootChangesNothingInTheGroupsFolderButStillInItsOwn) {
    const std::string before = *testenv::ReadFile(Store());
    RegistryStore machine(RegHive::LocalMachine, Store());
    RegistryStore user(RegHive::CurrentUser, m_dir / "user.db");
    struct Write {
        const char* what;
        std::function<RegResult()> write;
        const RegistryStore& tells;
    };
    const Write writes[] = {
        {"SetValue", [&] { return machine.SetValue("K", "v", RegValue::Dword(2)); }, machine},
        {"CreateKey", [&] { return machine.CreateKey("New"); }, machine},
        {"DeleteValue", [&] { return machine.DeleteValue("K", "v"); }, machine},
        {"DeleteKey", [&] { return machine.DeleteKey("K"); }, machine},
        {"Transact", [&] { return machine.Transact([](RegTransaction&) { return true; }); },
         machine},
        {"TransactTogether",
         [&] {
             return machine.TransactTogether(user,
                                             [](RegTransaction&, RegTransaction&) { return true; });
         },
         machine},
        {"TransactTogether, the machine store attached",
         [&] {
             return user.TransactTogether(machine,
                                          [](RegTransaction&, RegTransaction&) { return true; });
         },
         user},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        EXPECT_EQ(w.write(), RegResult::StoreUnavailable);
        EXPECT_NE(w.tells.LastError().find("root does not change"), std::string::npos)
            << w.tells.LastError();
    }
    EXPECT_TRUE(testenv::ReadFile(Store()) == before);
    EXPECT_FALSE(testenv::FileExists(Journal()));
    RegValue value;
    EXPECT_EQ(machine.GetValue("K", "v", &value), RegResult::Ok) << "reads go on";

    chmod(Folder().c_str(), 0755);
    EXPECT_EQ(machine.SetValue("K", "v", RegValue::Dword(2)), RegResult::Ok)
        << "a folder only root may change is root's to write in";
}

struct FolderCase {
    const char* what;
    std::string path;
    bool trusted;
};

TEST_F(RegistryStoreRootTest, RootTrustsOnlyFoldersNobodyElseMayChange) {
    fs::create_directory(m_dir / "own");
    chmod((m_dir / "own").c_str(), 0755);
    fs::create_directory_symlink(m_dir / "own", m_dir / "link");
    const FolderCase cases[] = {
        {"root's own folder", m_dir / "own/machine.db", true},
        {"a folder still to be made in it", m_dir / "own/new/deeper/machine.db", true},
        {"the group's folder", Store(), false},
        {"a folder still to be made in the group's", Folder() + "/new/machine.db", false},
        {"a link to root's own folder", m_dir / "link/machine.db", false},
        {"a relative path", "machine.db", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::RootMayChangeStoreAt(c.path), c.trusted) << c.what;
    }
}

}  // namespace

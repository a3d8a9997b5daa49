// The machine hive as programs read it: the UPS service's own hive in front, the machine hive
// behind it, and every change going to the machine hive alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::RegHive;
using platform::RegistryStore;
using platform::RegNamedValue;
using platform::RegResult;
using platform::RegTransaction;
using platform::RegValue;

constexpr const char* kTech = "SOFTWARE\\QEL\\Tech";

// Machine() and Service() each show one file, while the stores named "seen" are built from the
// hive alone and show both together. Tests write through the first two and compare with the last.
class ServiceHiveReadTest : public ::testing::Test {
protected:
    // Only the machine hive is filled here; the service's file does not exist until a test writes
    // it, which the "no file" case relies on. EXPECT is used because gtest's ASSERT macros return,
    // which a constructor does not allow.
    ServiceHiveReadTest() {
        EXPECT_EQ(Machine().SetValue(kTech, "UPSModel", RegValue::Sz("typed by hand")),
                  RegResult::Ok);
        EXPECT_EQ(Machine().SetValue(kTech, "Name", RegValue::Sz("Ada")), RegResult::Ok);
    }

    std::string ServicePath() const { return RegistryStore::ServiceStorePath(); }
    // Each file alone, as the service and a test see it.
    RegistryStore& Machine() { return m_machineFile; }
    RegistryStore& Service() { return m_serviceFile; }

    // Cuts the closing byte that Sz data carries, so "Ada" compares equal to a plain literal. It
    // is meant for string values, which hold at least that byte. Every result but Ok reads as
    // "<missing>", a text no test stores.
    static std::string Text(RegistryStore& store, const std::string& key, const std::string& name) {
        RegValue value;
        if (store.GetValue(key, name, &value) != RegResult::Ok) return "<missing>";
        return std::string(value.data.begin(), value.data.end() - 1);
    }

    // Members are built in this order, so the system is in place before the two stores ask for
    // their paths, and it is taken down after them.
    testenv::IsolatedSystem m_system;
    RegistryStore m_machineFile{RegHive::LocalMachine,
                                RegistryStore::PathOf(RegHive::LocalMachine)};
    RegistryStore m_serviceFile{RegHive::LocalMachine, RegistryStore::ServiceStorePath()};
};

TEST_F(ServiceHiveReadTest, TheServicesValueWinsAndAnythingElseIsTheMachineHives) {
    ASSERT_EQ(Service().SetValue(kTech, "UPSModel", RegValue::Sz("Simulated UPS 1500")),
              RegResult::Ok);
    ASSERT_EQ(
        Service().SetValue("SOFTWARE\\QEL\\Shutdown", "AbortShutdownImminent", RegValue::Dword(1)),
        RegResult::Ok);
    RegistryStore seen(RegHive::LocalMachine);

    // The name was stored as "UPSModel": lookups ignore case, in the service's hive too.
    EXPECT_EQ(Text(seen, kTech, "upsmodel"), "Simulated UPS 1500");
    EXPECT_EQ(Text(seen, kTech, "Name"), "Ada");
    EXPECT_EQ(Text(seen, kTech, "Phone"), "<missing>");
    EXPECT_TRUE(seen.KeyExists("SOFTWARE\\QEL\\Shutdown"));

    std::vector<RegNamedValue> values;
    ASSERT_EQ(seen.ListValues(kTech, &values), RegResult::Ok);
    // UPSModel lies in both hives but is listed once, and Name comes from the machine hive: two
    // values, not three.
    ASSERT_EQ(values.size(), 2u);
    for (const RegNamedValue& value : values) {
        if (value.name == "UPSModel") {
            EXPECT_EQ(value.value, RegValue::Sz("Simulated UPS 1500"));
        }
    }
    std::vector<std::string> keys;
    ASSERT_EQ(seen.ListSubkeys("SOFTWARE\\QEL", &keys), RegResult::Ok);
    // Tech is in both hives and Shutdown only in the service's, so merging gives two keys.
    EXPECT_EQ(keys.size(), 2u);

    // Removed from the service's hive, the machine hive's value shows again.
    ASSERT_EQ(Service().DeleteValue(kTech, "UPSModel"), RegResult::Ok);
    EXPECT_EQ(Text(seen, kTech, "UPSModel"), "typed by hand");
}

TEST_F(ServiceHiveReadTest, ChangesGoToTheMachineHiveAlone) {
    ASSERT_EQ(Service().SetValue(kTech, "UPSModel", RegValue::Sz("Simulated UPS 1500")),
              RegResult::Ok);
    RegistryStore seen(RegHive::LocalMachine);
    EXPECT_EQ(seen.SetValue(kTech, "UPSModel", RegValue::Sz("changed")), RegResult::Ok);
    EXPECT_EQ(seen.SetValue(kTech, "Phone", RegValue::Sz("555")), RegResult::Ok);
    // Name exists in the machine hive alone, so no service value can hide the effect of deleting
    // it.
    EXPECT_EQ(seen.DeleteValue(kTech, "Name"), RegResult::Ok);

    EXPECT_EQ(Text(Machine(), kTech, "UPSModel"), "changed");
    EXPECT_EQ(Text(Machine(), kTech, "Phone"), "555");
    EXPECT_EQ(Text(Machine(), kTech, "Name"), "<missing>");
    EXPECT_EQ(Text(Service(), kTech, "UPSModel"), "Simulated UPS 1500");
    EXPECT_EQ(Text(Service(), kTech, "Phone"), "<missing>");
    // The service's value still wins for readers.
    EXPECT_EQ(Text(seen, kTech, "UPSModel"), "Simulated UPS 1500");
    // A read-modify-write works on the machine hive: what it changes is what it read.
    EXPECT_EQ(seen.Transact([](RegTransaction& t) {
        RegValue value;
        return t.GetValue(kTech, "UPSModel", &value) == RegResult::Ok &&
               value == RegValue::Sz("changed");
    }),
              RegResult::Ok);
}

TEST_F(ServiceHiveReadTest, WithoutAUsableServiceHiveTheMachineHiveIsReadAsBefore) {
    struct Case {
        const char* what;
        std::string path;
        const char* content;  // nullptr: no file
    };
    // The order matters: "no file" and "not a store" share one path, and the latter leaves its
    // file behind. The paths are worked out here, before the loop points the variable elsewhere.
    const Case cases[] = {
        {"no file", ServicePath(), nullptr},
        {"no folder", m_system.dir / "missing/service.db", nullptr},
        {"not a store", ServicePath(), "not SQLite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before "seen" is built and undone at the end of each round, so no case sees the path
        // of another.
        testenv::ScopedEnv service("VELUNDER_SERVICE_STORE", c.path);
        if (c.content) testenv::WriteFile(c.path, c.content);
        RegistryStore seen(RegHive::LocalMachine);
        EXPECT_EQ(Text(seen, kTech, "UPSModel"), "typed by hand");
        EXPECT_TRUE(seen.KeyExists(kTech));
        // Reading never makes the file.
        EXPECT_EQ(fs::exists(c.path), c.content != nullptr);
    }
}

// Root reads the service's hive as it reads the machine hive: a link planted in its place is
// never followed.
TEST_F(ServiceHiveReadTest, RootNeverFollowsALinkInPlaceOfTheServicesHive) {
    if (geteuid() != 0) GTEST_SKIP() << "root's reading rules";
    const std::string elsewhere = m_system.dir / "elsewhere.db";
    RegistryStore planted(RegHive::LocalMachine, elsewhere);
    // The planted file is a proper store with a readable value, so if the link were followed the
    // test would see "planted" instead of the hand-typed text.
    ASSERT_EQ(planted.SetValue(kTech, "UPSModel", RegValue::Sz("planted")), RegResult::Ok);
    // This throws if something already stands at the path, so nothing may write through Service()
    // before it.
    fs::create_symlink(elsewhere, ServicePath());

    RegistryStore seen(RegHive::LocalMachine);
    EXPECT_EQ(Text(seen, kTech, "UPSModel"), "typed by hand");
}

TEST(ServiceHivePathTest, FollowsTheEnvironment) {
    {
        // An absent value removes the variable, which brings out the built-in path. The block ends
        // this setting before the next begins; the second answer shows that the path is not
        // remembered from the first call.
        testenv::ScopedEnv service("VELUNDER_SERVICE_STORE", std::nullopt);
        EXPECT_EQ(RegistryStore::ServiceStorePath(), "/var/lib/velunder/service.db");
    }
    testenv::ScopedEnv service("VELUNDER_SERVICE_STORE", "/tmp/s.db");
    EXPECT_EQ(RegistryStore::ServiceStorePath(), "/tmp/s.db");
}

}  // namespace

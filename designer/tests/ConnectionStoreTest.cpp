// The store of named connections: rows from the machine-wide and the user's hive, the
// write-back that makes each hive hold its kind's rows without losing what was stored
// when a hive cannot be written, the checks of a row's name, and the test of a
// connection string against a database.
#include "designer/window/rptConnections.h"
#include "ConnectionRegistry.h"
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/data/ADODB.h"
#include "platform/testmain/TempRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using conntest::ConnectionValues;
using conntest::PutConnection;
using Kind = TrptConnectionKind;

using Values = std::vector<String>;

// The name "Shop" is stored in both hives with different strings, so a store that mixed up the
// hives or merged equal names would show it. Loaded, the rows are 0 the machine's "Shop", 1
// "Stock" and 2 the user's "Shop", and the tests count on that order.
class ConnectionStoreHives : public testing::Test {
protected:
    void SetUp() override
    {
        PutConnection(HKEY_LOCAL_MACHINE, "Shop", "Data Source=sqlite:Data;Initial Catalog=Shop");
        PutConnection(HKEY_LOCAL_MACHINE, "Stock", "Provider=SQLOLEDB.1;Data Source=server");
        PutConnection(HKEY_CURRENT_USER, "Shop", "Data Source=sqlite:Mine;Initial Catalog=Shop");
    }
    // As a member it is in place before SetUp runs, so the connections are written to the
    // temporary registry and not to that of the machine running the tests.
    plat::test::TempRegistry registry_;
};

TEST_F(ConnectionStoreHives, RowsComeFromTheMachineHiveThenTheUsers)
{
    // Neither the key's unnamed value nor a number is a connection.
    TRegistry raw;
    raw.SetRootKey(HKEY_CURRENT_USER);
    // False means that the key is not created. SetUp has made it already, and the two extra values
    // must go next to the real connection.
    ASSERT_TRUE(raw.OpenKey(rptConnectionsKey, false));
    raw.WriteString("", "default");
    raw.WriteInteger("Count", 3);

    const std::vector<TrptConnection> rows = TrptConnectionStore().Load();
    // The user's key now holds three values but gives one row, since only named string values
    // count.
    EXPECT_EQ(rows, (std::vector<TrptConnection>{
                        {"Shop", Kind::System, "Data Source=sqlite:Data;Initial Catalog=Shop"},
                        {"Stock", Kind::System, "Provider=SQLOLEDB.1;Data Source=server"},
                        {"Shop", Kind::User, "Data Source=sqlite:Mine;Initial Catalog=Shop"},
                    }));
    // Names are listed row by row and not made unique, so "Shop" appears once for each hive.
    EXPECT_EQ(TrptConnectionStore().Names(), (Values{"Shop", "Stock", "Shop"}));
}

TEST(ConnectionStore, MissingKeysGiveNoRows)
{
    // Nothing is written to this registry, so neither hive has the connections key. Load has to
    // take that as no connections and not as an error.
    plat::test::TempRegistry registry;
    EXPECT_TRUE(TrptConnectionStore().Load().empty());
}

TEST_F(ConnectionStoreHives, EditsAreWrittenToTheHiveOfTheirKind)
{
    // One edit of the loaded rows with the whole content expected afterwards in each hive, so a
    // value left behind by mistake fails the case just as a missing one does.
    struct Case {
        const char* what;
        std::function<void(std::vector<TrptConnection>&)> edit;
        Values machine, user;
    };
    // The last two cases turn on case. Going from "Stock" to "STOCK" must change the stored
    // spelling although the registry takes both for one name. Of the user's "Shop" and the added
    // "shop" one value remains, with the later row's spelling and string.
    const Case cases[] = {
        {"nothing changed", [](auto&) {},
         {"Shop=Data Source=sqlite:Data;Initial Catalog=Shop", "Stock=Provider=SQLOLEDB.1;Data Source=server"},
         {"Shop=Data Source=sqlite:Mine;Initial Catalog=Shop"}},
        {"moved from System to User", [](auto& rows) { rows[1].Kind = Kind::User; },
         {"Shop=Data Source=sqlite:Data;Initial Catalog=Shop"},
         {"Shop=Data Source=sqlite:Mine;Initial Catalog=Shop", "Stock=Provider=SQLOLEDB.1;Data Source=server"}},
        {"renamed, retargeted and deleted",
         [](auto& rows) {
             // Row 0 turns from "Shop" into "Till" and row 2, the user's only one, goes. The store
             // sees just the resulting list, so it has to remove the stored "Shop" because no
             // system row bears that name any more.
             rows[0] = {"Till", Kind::System, "Data Source=sqlite:Data;Initial Catalog=Till"};
             rows.erase(rows.begin() + 2);
         },
         {"Stock=Provider=SQLOLEDB.1;Data Source=server", "Till=Data Source=sqlite:Data;Initial Catalog=Till"},
         {}},
        {"renamed in case only", [](auto& rows) { rows[1].Name = "STOCK"; },
         {"Shop=Data Source=sqlite:Data;Initial Catalog=Shop", "STOCK=Provider=SQLOLEDB.1;Data Source=server"},
         {"Shop=Data Source=sqlite:Mine;Initial Catalog=Shop"}},
        {"two rows of one name and kind: the later one",
         [](auto& rows) { rows.push_back({"shop", Kind::User, "Data Source=sqlite:Later"}); },
         {"Shop=Data Source=sqlite:Data;Initial Catalog=Shop", "Stock=Provider=SQLOLEDB.1;Data Source=server"},
         {"shop=Data Source=sqlite:Later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a registry of its own on top of the fixture's, filled by calling SetUp
        // again, so that no case sees what the one before it wrote.
        plat::test::TempRegistry fresh;
        SetUp();
        std::vector<TrptConnection> rows = TrptConnectionStore().Load();
        c.edit(rows);
        // Save returns one text for each failure, so an empty list means success. It is called on
        // a different store object from Load and has to work from the rows and the registry alone.
        EXPECT_TRUE(TrptConnectionStore().Save(rows).empty());
        EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE), c.machine);
        EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER), c.user);
    }
}

TEST_F(ConnectionStoreHives, AMachineHiveThatCannotBeWrittenKeepsItsConnectionsAndSaysSo)
{
    // The first argument is the access to the machine hive and the second, left at its default,
    // that to the user's. Only the machine's rows are out of reach here.
    const TrptConnectionStore readOnlyMachine(KEY_READ);
    std::vector<TrptConnection> rows = readOnlyMachine.Load();
    // Unchanged system rows need no write: no complaint.
    rows[2].ConnectionString = "Data Source=sqlite:Mine;Initial Catalog=Till";
    // The changed row 2 belongs to the user. The system rows equal what is stored, so the store
    // has to compare before it writes, or a user without rights to the machine hive would get a
    // complaint at every save.
    EXPECT_TRUE(readOnlyMachine.Save(rows).empty());
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER), (Values{"Shop=Data Source=sqlite:Mine;Initial Catalog=Till"}));

    // "Stock" moved to the user and "Shop" changed: the user's hive takes "Stock", the
    // machine's keeps both old values, and the failure names the system connections.
    rows[0].ConnectionString = "Data Source=sqlite:Data;Initial Catalog=Other";
    rows[1].Kind = Kind::User;
    const std::vector<String> failures = readOnlyMachine.Save(rows);
    // Two system rows are affected, one changed and one moved away, yet there is one failure: they
    // are reported by hive and not by row.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].find(GetResourceString(5712)), 0u) << failures[0];
    EXPECT_NE(failures[0].find("Shop"), String::npos) << failures[0];
    EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE), (Values{"Shop=Data Source=sqlite:Data;Initial Catalog=Shop",
                                                            "Stock=Provider=SQLOLEDB.1;Data Source=server"}));
    // Both hives hold "Stock" now. One hive's failure does not stop the writing of the other.
    EXPECT_EQ(ConnectionValues(HKEY_CURRENT_USER), (Values{"Shop=Data Source=sqlite:Mine;Initial Catalog=Till",
                                                           "Stock=Provider=SQLOLEDB.1;Data Source=server"}));

    // Deleting every system row is a change the read-only hive refuses too.
    const std::vector<TrptConnection> userOnly(rows.begin() + 1, rows.end());
    EXPECT_EQ(readOnlyMachine.Save(userOnly).size(), 1u);
    EXPECT_EQ(ConnectionValues(HKEY_LOCAL_MACHINE).size(), 2u);
}

TEST(ConnectionStore, AKeyThatCannotBeCreatedIsReportedAndNothingIsWritten)
{
    plat::test::TempRegistry registry;
    const std::vector<String> failures =
        TrptConnectionStore(KEY_READ, KEY_READ).Save({{"Shop", Kind::System, "a"}, {"Mine", Kind::User, "b"}});
    // One failure for each hive, the machine's first and the user's second. Both start with the
    // resource text of their kind.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].find(GetResourceString(5712)), 0u);
    EXPECT_EQ(failures[1].find(GetResourceString(5713)), 0u);
    // A store with normal access finds nothing either, so the failed save left no connection
    // behind.
    EXPECT_TRUE(TrptConnectionStore().Load().empty());
}

TEST(ConnectionStore, ARowNeedsANameOfItsOwnWithinItsKind)
{
    // The strings "a" to "c" are no real connection strings: the check looks at name and kind and
    // does not open anything.
    const std::vector<TrptConnection> rows = {{"Shop", Kind::System, "a"}, {"Stock", Kind::User, "b"}};
    struct Case {
        TrptConnection item;
        // The place of the row being edited, which is left out of the comparison, or -1 for a new
        // row, which is compared with all of them.
        Integer index;
        bool accepted;
    };
    // Take "Stock" of the user at index 0: row 0 is skipped, row 1 has the same name and kind, so
    // it is refused. "Shop" of the user at index 1 is accepted, since row 0 has that name but the
    // other kind. A name of blanks alone counts as no name.
    const Case cases[] = {
        {{"Till", Kind::System, "c"}, -1, true},
        {{"Stock", Kind::System, "c"}, -1, true},   // the same name as a user connection
        {{"shop", Kind::System, "c"}, -1, false},   // names differ by case only
        {{"shop", Kind::System, "c"}, 0, true},     // the row itself, renamed
        {{"Shop", Kind::User, "c"}, 1, true},       // "Stock" moved and renamed
        {{"Stock", Kind::User, "c"}, 0, false},     // "Shop" becomes a second user "Stock"
        {{"", Kind::User, "c"}, -1, false},
        {{"  ", Kind::User, "c"}, 1, false},
    };
    for (const Case& c : cases) {
        // The check returns the message to show, and an empty text means that the row is accepted.
        const String problem = rptCheckConnection(rows, c.item, c.index);
        EXPECT_EQ(problem.empty(), c.accepted) << c.item.Name << " at " << c.index << ": " << problem;
    }
    EXPECT_EQ(rptCheckConnection(rows, {"", Kind::User, ""}, -1), GetResources()->Get("dsConnNoName"));
}

TEST(ConnectionStore, TestingAConnectionOpensTheDatabase)
{
    plat::test::TempDir dir("talo-conn");
    std::filesystem::create_directory(dir.Native() + "/Data");
    plat::SetApplicationDir(dir.PathWithDelim());
    TADOConnection master(nullptr);
    // No catalog is named here, because the database does not exist until the next statement
    // creates it.
    master.SetConnectionString("Data Source=sqlite:Data");
    master.Execute("CREATE DATABASE Shop");

    EXPECT_EQ(rptTestConnection("Data Source=sqlite:Data;Initial Catalog=Shop"), "");
    // "Nope" was never created. The returned text has to carry the database's own words so that
    // the user can see what is wrong, and not just that the test failed.
    const String failure = rptTestConnection("Data Source=sqlite:Data;Initial Catalog=Nope");
    EXPECT_NE(failure.find("Cannot open database \"Nope\""), String::npos) << failure;
    // Undoes the change of the application directory, which later tests would otherwise inherit
    // along with a temporary folder.
    plat::SetApplicationDir("");
}

} // namespace

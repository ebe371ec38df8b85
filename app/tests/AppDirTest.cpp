// The application directory the build lays out: configuration files, generated sounds
// and the demo database.
#include "DemoFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/devices/Sound.h"
#include "platform/testmain/TestPaths.h"

#include <cstdlib>
#include <filesystem>

namespace {

using apptest::TempAppDir;

// The configuration tests read the files kept in the source tree, not a copy in a temporary
// directory.
const String kSource = String(TALO_SOURCE_DIR) + "/app/appdir/";

// A missing key reads as the empty default, so each expectation also fails when its key is gone.
TEST(AppDirectory, ConfigurationNamesTheDemoDatabaseAndACompletePrintSetUp)
{
    TIniFile db(kSource + "App_Ini/DBINI.Conf");
    // The connection values are stored in Base64, so they are decoded before being compared with
    // the constants the demo database is made from.
    EXPECT_EQ(Base64Decode(db.ReadString("DBINFO", "SysDBName", "")), DemoDataSource);
    EXPECT_EQ(Base64Decode(db.ReadString("DBINFO", "SysUseDB", "")), DemoCatalog);
    EXPECT_FALSE(Base64Decode(db.ReadString("DBINFO", "SysUserName", "")).empty());
    EXPECT_EQ(db.ReadString("DBINFO", "ConnectType", ""), "1");

    // Model, port and printer all set: the sale screen's opening asks for nothing.
    TIniFile print(kSource + "App_Ini/SysSet.Conf");
    EXPECT_EQ(print.ReadString("FrontPrint1", "PrintCount", ""), "FISCAL");
    EXPECT_EQ(print.ReadString("FrontPrint2", "PrintCount", ""), "Com1");
    EXPECT_FALSE(print.ReadString("FrontPrint3", "PrintCount", "").empty());
    EXPECT_EQ(print.ReadString("FrontPrint4", "PrintCount", ""), "1");
    EXPECT_EQ(print.ReadString("DefaultJieSuanPiaoFlag", "JieSuanPiaoFlag", ""), "1");
    EXPECT_EQ(print.ReadString("DefaultJieSuanMoneyFlag", "JieSuanMoneyFlag", ""), "1");

    TIniFile oem(kSource + "OEM/OEM.INI");
    EXPECT_FALSE(oem.ReadString("SYSTEMFACE", "SYSTEMAPPNAME", "").empty());
}

// Runs the real tone generator into a temporary MM folder and loads the result as the application
// does, so the generator and LoadSaleSounds must agree on file names and format.
TEST(AppDirectory, GeneratedSoundsAreShortPcmWaves)
{
    TempAppDir dir;
    std::filesystem::create_directories(dir.Native("MM"));
    // The single quotes keep a path with spaces as one shell argument. A failed run ends the test
    // here, as there would be no sounds to load.
    ASSERT_EQ(std::system(("'" + std::string(TALO_TONES_EXE) + "' '" + dir.Native("MM") + "'").c_str()), 0);
    LoadSaleSounds(dir.Path());
    for (const String* sound : {&SoundOK, &SoundError, &SoundRepeat}) {
        plat::WaveFormat format;
        const uint8_t* samples = nullptr;
        String error;
        ASSERT_TRUE(plat::ParseWave(sound->data(), sound->size(), format, samples, error)) << error;
        EXPECT_EQ(format.channels, 1);
        EXPECT_EQ(format.bitsPerSample, 16);
        EXPECT_GT(format.DurationMs(), 50u);
        EXPECT_LT(format.DurationMs(), 1000u);
    }
}

TEST(AppDirectory, DemoDatabaseRegistersThisMachineAndFollowsItsAddress)
{
    TempAppDir dir;
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {"10.0.0.5"}});
    CreateDemoDatabase(dir.Path());
    EXPECT_THROW(CreateDemoDatabase(dir.Path()), EDatabaseError);   // the existing one stays
    dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                            "\r\nSysUserName=c2E=\r\nSysUseDB=" + Base64Encode(DemoCatalog) + "\r\n");
    // False because the database already exists; the test for a fresh directory below gets true
    // from the same call.
    EXPECT_FALSE(EnsureDemoDatabase(dir.Path()));
    ASSERT_TRUE(ConnectDB());
    EXPECT_EQ(apptest::Query("Select FIP,FCODE From KV_FRONTLIST"),
              (apptest::Rows{{"10.0.0.5", DemoTerminalCode}}));

    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {"192.168.3.3"}});
    // Called twice on purpose: the second call finds the address already right, still answers true
    // and must not add a second row.
    EXPECT_TRUE(RefreshDemoTerminal(dir.Path()));
    EXPECT_TRUE(RefreshDemoTerminal(dir.Path()));
    EXPECT_EQ(apptest::Query("Select FIP,FCODE From KV_FRONTLIST"),
              (apptest::Rows{{"192.168.3.3", DemoTerminalCode}}));

    // No address: nothing is looked up or written with a blank one.
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {}});
    EXPECT_FALSE(RefreshDemoTerminal(dir.Path()));
    EXPECT_EQ(apptest::Query("Select FIP From KV_FRONTLIST"), (apptest::Rows{{"192.168.3.3"}}));
    // The override is not tied to the temporary directory, so it is cleared by hand for the tests
    // that follow.
    plat::SetLocalHostOverride(std::nullopt);
}

// Creating the database must not depend on an address: the 36 articles are there, and only the
// terminal row is left out.
TEST(AppDirectory, AFreshDirectoryWithoutAnAddressGetsNoTerminalRow)
{
    TempAppDir dir;
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {}});
    dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                            "\r\nSysUserName=c2E=\r\nSysUseDB=" + Base64Encode(DemoCatalog) + "\r\n");
    EXPECT_TRUE(EnsureDemoDatabase(dir.Path()));
    ASSERT_TRUE(ConnectDB());
    EXPECT_TRUE(apptest::Query("Select * From KV_FRONTLIST").empty());
    EXPECT_EQ(apptest::Scalar("Select Count(*) From KV_GOODLIST"), "36");
    plat::SetLocalHostOverride(std::nullopt);
}

TEST(AppDirectory, DemoDataCoversWhatASaleNeeds)
{
    // Fixed before the directory is made, because the demo's price dates count back from the
    // current time. 180 days before 2024-03-05 12:00 is 2023-09-07 12:00, the limit in the first
    // check.
    plat::VirtualClockScope clock(EncodeDate(2024, 3, 5) + EncodeTime(12, 0, 0, 0));
    apptest::DemoAppDir dir;
    struct Check {
        const char* sql;
        const char* count;
    } checks[] = {
        // prices older and newer than the 180-day rule of the options
        {"Select Count(*) From KV_GOODLIST Where GUpdateTime < '2023-09-07 12:00:00'", "5"},
        {"Select Count(*) From KV_GOODLIST Where GUpdateTime >= '2024-03-01 00:00:00'", "6"},
        {"Select Count(*) From KV_GOODLIST Where GNameX Like 'OF.%'", "4"},
        {"Select Count(*) From KV_GOODLIST Where SSui=0", "2"},
        {"Select Count(*) From KV_GOODLIST Where GFuBarCode<>''", "4"},
        {"Select Count(*) From KV_SYSTEMUSER_FRONT Where TStopFlag=1", "1"},
        {"Select Count(*) From KV_TABLEPROP Where TModalNum=1 And TFlag=1", "22"},
        {"Select Count(*) From KV_FU_GOODIMAGE", "1"},
    };
    // Scalar answers text, hence the counts written as strings. The statement is printed with a
    // failure, to tell which check it was.
    for (const Check& c : checks)
        EXPECT_EQ(apptest::Scalar(c.sql), c.count) << c.sql;
}

} // namespace

namespace {

// Recent prices would pass the 180-day limit if a demo database were simply left to age. The
// refresh moves the dates forward by the time gone by, here 244 days from 2024-01-10 to
// 2024-09-10, so each article checked keeps the age it was made with.
TEST(AppDirectoryRefresh, ADemoDatabaseMadeLongAgoStillSellsItsRecentArticles)
{
    apptest::TempAppDir dir;
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-test", {}});
    {
        // This clock ends with its block, before the later one starts, so the two never overlap.
        plat::VirtualClockScope made(EncodeDate(2024, 1, 10) + EncodeTime(8, 0, 0, 0));
        CreateDemoDatabase(dir.Path());
    }
    plat::VirtualClockScope later(EncodeDate(2024, 9, 10) + EncodeTime(8, 0, 0, 0));
    // A date set later than the demo's own is left as it is.
    {
        auto updated = [&](const char* barcode) {
            return apptest::Scalar(String("Select GUpdateTime From KV_GOODLIST Where GBarcode='") + barcode + "'");
        };
        dir.WriteFile("App_Ini/DBINI.Conf", "[DBINFO]\r\nSysDBName=" + Base64Encode(DemoDataSource) +
                                                "\r\nSysUserName=c2E=\r\nSysUseDB=" + Base64Encode(DemoCatalog) + "\r\n");
        ASSERT_TRUE(ConnectDB());
        ExecuteSQL("Update KV_GOODLIST Set GUpdateTime='2024-09-09 12:00:00' Where GBarcode='8412340000749'");
        // 35 of the 36 articles move; the one dated by hand just above is left out.
        EXPECT_EQ(RefreshDemoPriceDates(dir.Path()), 35);
        EXPECT_EQ(updated("8412340000374"), "2024-09-07 08:00:00");   // made 3 days before: still 3 days
        EXPECT_EQ(updated("6912340002221"), "2023-08-07 08:00:00");   // the stale chocolate: 400 days
        EXPECT_EQ(updated("8412340000749"), "2024-09-09 12:00:00");
        // The dates already fit the current clock, so a second refresh changes nothing and ages do
        // not drift with repeated starts.
        EXPECT_EQ(RefreshDemoPriceDates(dir.Path()), 0);
    }
    plat::SetLocalHostOverride(std::nullopt);
}

} // namespace

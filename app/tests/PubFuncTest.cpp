/*
 * Exercises the till's general helpers: padding, date text, the application path, splitting, ini
 * values, sale sounds and the local address. Surroundings are replaced for the length of a test: a
 * TempAppDir stands in for the program's folder, a virtual clock fixes the time and an override
 * supplies the host's addresses. LoadSaleSounds fills the globals SoundOK, SoundError and
 * SoundRepeat, so its checks depend on the order of the loads.
 */
#include "AppFixture.h"

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/devices/Network.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using apptest::TempAppDir;

// The result has exactly the asked length. Text that is too long loses its end, not its start:
// 1234567 cut to 6 gives 123456.
TEST(AppPubFunc, PadLeftPadsOrCuts)
{
    struct Case {
        const char* text;
        char ch;
        Integer length;
        const char* expected;
    } cases[] = {
        {"12", '0', 6, "000012"},
        {"1234567", '0', 6, "123456"},
        {"123456", '0', 6, "123456"},
        {"", ' ', 3, "   "},
        {"7", '0', 4, "0007"},
        {"abc", '0', 0, ""},
    };
    for (const Case& c : cases) {
        // PadLeft changes its argument in place, so it works on a copy of the case's text.
        String text = c.text;
        PadLeft(text, c.ch, c.length);
        EXPECT_EQ(text, c.expected) << c.text << " to " << c.length;
    }
}

TEST(AppPubFunc, DateTimeTextOfEachKind)
{
    // Tuesday, 5 March 2024, 09:07:03.
    plat::VirtualClockScope clock(EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0));
    EXPECT_EQ(GetDateTimeText(1), "2024-03-05 09:07:03");
    EXPECT_EQ(GetDateTimeText(2), "2024-03-05");
    EXPECT_EQ(GetDateTimeText(3), "09:07:03");
    EXPECT_EQ(GetDateTimeText(4), "20240305");
    // The day name comes from FormatSettings, so the expectation follows the names in force; index
    // 2 is Tuesday here. Two spaces separate it from the date.
    EXPECT_EQ(GetDateTimeText(5), "2024年03月05日  " + FormatSettings.ShortDayNames[2]);
    // Kinds outside 1 to 5 fall back to the full date and time of kind 1.
    EXPECT_EQ(GetDateTimeText(0), "2024-03-05 09:07:03");
    EXPECT_EQ(GetDateTimeText(9), "2024-03-05 09:07:03");
}

TEST(AppPubFunc, AppPathIsTheOneApplicationDirectory)
{
    // The program's folder, with one trailing separator, as the platform knows it.
    const String own = GetAppPath();
    // This has to stop the test, because back() on an empty string is undefined.
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.back(), '/');
    EXPECT_TRUE(DirectoryExists(own));
    EXPECT_EQ(own, plat::ApplicationDir());
    // Pointed elsewhere (as the tests do), the till's path follows.
    TempAppDir dir;
    // GetAppPath has already answered with the program's own folder above, so a result remembered
    // from that call would show up here.
    EXPECT_EQ(GetAppPath(), dir.Path());
}

// "a||b|" gives a, an empty piece between the two bars, and b; nothing is added after the last
// bar. A leading bar does give an empty first piece, an empty text gives no piece at all, and
// spaces are kept.
TEST(AppPubFunc, SplitByCharKeepsInnerEmptyPiecesOnly)
{
    struct Case {
        const char* text;
        std::vector<String> pieces;
    } cases[] = {
        {"", {}},
        {"a||b|", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"abc", {"abc"}},
        {"F|   商品条码   |", {"F", "   商品条码   "}},
        // "舼" is C5 7C in code page 936: its second byte is '|' but no separator.
        {"\xC5\x7C|x", {"\xC5\x7C", "x"}},
    };
    TStringList list;
    // The first case expects no pieces, so this entry shows whether the list is emptied before it
    // is filled.
    list.Add("left over");
    for (const Case& c : cases) {
        SplitByChar(c.text, '|', list);
        std::vector<String> got;
        for (Integer i = 0; i < list.Count(); ++i)
            got.push_back(list[i]);
        EXPECT_EQ(got, c.pieces) << c.text;
    }
}

TEST(AppPubFunc, IniValuesRoundTripUnderTheAppPath)
{
    TempAppDir dir;
    WriteIniValue("FRONT_LOGININFO", "FRONT_LOGINUSER", "002", "App_Ini\\DBINI.Conf");
    // A second section goes into the same file, and the reads below find both, so a write keeps
    // what was there.
    WriteIniValue("DBINFO", "SysUseDB", "S1ZERU1P", "App_Ini\\DBINI.Conf");
    WriteIniValue("SYSTEMFACE", "SUPPERCOMP", "收银 O'Brien", "OEM\\OEM.INI");
    // Section and key are found whatever their case.
    EXPECT_EQ(ReadIniValue("front_logininfo", "front_loginuser", "App_Ini\\DBINI.Conf"), "002");
    EXPECT_EQ(ReadIniValue("DBINFO", "SysUseDB", "App_Ini\\DBINI.Conf"), "S1ZERU1P");
    EXPECT_EQ(ReadIniValue("SYSTEMFACE", "SUPPERCOMP", "OEM\\OEM.INI"), "收银 O'Brien");
    // A missing key and, below, a missing file both read as an empty string, so a caller cannot
    // tell them from a blank value.
    EXPECT_EQ(ReadIniValue("DBINFO", "SysPasswd", "App_Ini\\DBINI.Conf"), "");
    EXPECT_EQ(ReadIniValue("DBINFO", "SysDBName", "App_Ini\\Missing.Conf"), "");
    // The raw file is searched as well: the key keeps the case it was written in, with no spaces
    // around the equals sign.
    EXPECT_NE(dir.ReadFile("App_Ini/DBINI.Conf").find("FRONT_LOGINUSER=002"), std::string::npos);
}

TEST(AppPubFunc, SoundsAreReadWholeOrTheStartFails)
{
    TempAppDir dir;
    // The explicit length of 7 is needed because a plain literal would end at the zero byte after
    // RIFF; the sound must come back with that byte and the two after it.
    dir.WriteFile("MM/OK.wav", std::string("RIFF\0ok", 7));
    dir.WriteFile("MM/ERROR.wav", "RIFFerror");
    // Repeat.wav does not exist yet, and one missing sound is enough to fail the load.
    EXPECT_THROW(LoadSaleSounds(dir.Path()), EFOpenError);
    dir.WriteFile("MM/Repeat.wav", "RIFFrepeat");
    LoadSaleSounds(dir.Path());
    EXPECT_EQ(SoundOK, std::string("RIFF\0ok", 7));
    EXPECT_EQ(SoundError, "RIFFerror");
    EXPECT_EQ(SoundRepeat, "RIFFrepeat");
    // A sound that is no file, or that cannot be held whole, fails the start as a missing
    // one does (never an end without a word), and the sounds read before stay.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"over 2 GB", [](const std::string& path) {
             std::ofstream(path, std::ios::binary) << "RIFF";
             // 3ull << 30 is 3221225472 bytes, beyond the 2147483647 a signed 32-bit size can
             // hold, though only four bytes are really written.
             std::filesystem::resize_file(path, 3ull << 30);   // sparse
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each sound takes its turn as the bad file while the other two are valid, so the error
        // must name exactly that one.
        for (const char* name : {"OK.wav", "ERROR.wav", "Repeat.wav"}) {
            TempAppDir other;
            for (const char* sound : {"OK.wav", "ERROR.wav", "Repeat.wav"})
                if (std::string(sound) != name)
                    other.WriteFile(std::string("MM/") + sound, "RIFF");
            c.make(other.Native(std::string("MM/") + name));
            try {
                LoadSaleSounds(other.Path());
                // ADD_FAILURE records the miss and lets the remaining combinations run, where FAIL
                // would leave the test.
                ADD_FAILURE() << name << " was read";
            } catch (const Exception& e) {
                EXPECT_NE(e.Message().find(name), String::npos) << e.Message();
            }
            // SoundRepeat keeps the bytes of the first successful load whichever file is bad, even
            // where the new folder has a valid Repeat.wav holding just RIFF.
            EXPECT_EQ(SoundRepeat, "RIFFrepeat");
        }
    }
}

TEST(AppPubFunc, LocalAddressIsTheLastOneOrABlank)
{
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-01", {"192.168.1.20", "10.0.0.5"}});
    EXPECT_EQ(GetLocalIP(), "10.0.0.5");
    EXPECT_TRUE(HasLocalAddress(GetLocalIP()));
    plat::SetLocalHostOverride(plat::LocalHostOverride{"till-01", {}});
    // Without an address the answer is a single space, not an empty string, so a test for empty()
    // would miss it; HasLocalAddress does recognise it.
    EXPECT_EQ(GetLocalIP(), " ");
    EXPECT_FALSE(HasLocalAddress(GetLocalIP()));
    // The override outlives this test unless it is taken back, and later tests would see the
    // invented host. The checks above are EXPECTs, so a failed one still reaches this line.
    plat::SetLocalHostOverride(std::nullopt);
}

} // namespace

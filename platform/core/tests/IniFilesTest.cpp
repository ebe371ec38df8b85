#include "platform/core/DateTime.h"
#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "CoreTestTexts.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

class IniFiles : public ::testing::Test {
protected:
    void Put(const String& bytes) const { std::ofstream(file_, std::ios::binary) << bytes; }
    String Disk() const
    {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    plat::test::TempDir tmp_{"talo-ini"};
    const String dir_ = tmp_.Path();
    const String file_ = tmp_.File("test.ini");
};

using coretest::Joined;

// The lines used for the reading table; its answers were taken from the framework's
// TIniFile / TMemIniFile on the same file.
const char kSample[] =
    "; top comment\r\n"
    "[Main]\r\n"
    "Name = \"quoted value\" \r\n"
    "Single='single'\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$1F\r\n"
    "Junk=12abc\r\n"
    "Negative=-7\r\n"
    "BoolYes=yes\r\n"
    "Bool2=2\r\n"
    "Space=  a b  \r\n"
    "Key=first\r\n"
    "key=second\r\n"
    "; inner=comment\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "[main]\r\n"
    "Dup=1\r\n";

}  // namespace

TEST_F(IniFiles, ReadingFollowsTheProfileRules)
{
    Put(kSample);
    TIniFile ini(file_);
    TMemIniFile mem(file_);
    struct Case { const char* section; const char* ident; const char* file; const char* memory; };
    const Case cases[] = {
        {"MAIN", "NAME", "quoted value", "\"quoted value\""},   // names ignore case
        {"Main", "Single", "single", "'single'"},               // TIniFile strips matching quotes
        {"Main", "Space", "a b", "a b"},                        // values are trimmed
        {"Main", "KEY", "first", "first"},                      // the first of duplicate keys
        {"Main", "Empty", "", ""},
        {"Main", "NoEquals", "<def>", "<def>"},                 // not a key
        {"Main", "; inner", "<def>", "<def>"},                  // comments are no keys
        {"Main", "Dup", "<def>", "<def>"},                      // only the first [main] counts
        {"Other", "Name", "<def>", "<def>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.ReadString(c.section, c.ident, "<def>"), c.file) << c.section << "/" << c.ident;
        EXPECT_EQ(mem.ReadString(c.section, c.ident, "<def>"), c.memory) << c.section << "/" << c.ident;
    }

    struct IntCase { const char* ident; Integer expected; };
    const IntCase ints[] = {
        {"Hex", 31}, {"Dollar", 31}, {"Negative", -7}, {"Junk", 99}, {"Empty", 99}, {"Missing", 99},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("main", c.ident, 99), c.expected) << c.ident;

    // Booleans are integers: not 0 is true; text that is no integer gives the default.
    EXPECT_TRUE(ini.ReadBool("Main", "Bool2", false));
    EXPECT_TRUE(ini.ReadBool("Main", "BoolYes", true));
    EXPECT_FALSE(ini.ReadBool("Main", "BoolYes", false));

    EXPECT_TRUE(ini.ValueExists("main", "empty"));
    EXPECT_FALSE(ini.ValueExists("main", "NoEquals"));
    EXPECT_TRUE(mem.SectionExists("MAIN"));

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Joined(list), "Main");
    ini.ReadSection("Main", list);
    EXPECT_EQ(Joined(list), "Name|Single|Hex|Dollar|Junk|Negative|BoolYes|Bool2|Space|Key|Empty");
    ini.ReadSectionValues("Main", list);
    EXPECT_EQ(list[0], "Name=quoted value");
    EXPECT_EQ(list[9], "Key=first");
    mem.ReadSectionValues("Main", list);
    EXPECT_EQ(list[0], "Name=\"quoted value\"");
}

// What a damaged file can hold where a number is read, through every typed reader of
// both kinds of INI file and of the registry store: a number the reader's type holds is
// read as it stands, anything else (a number beyond the type, a float where a whole
// number goes, NaN, an infinity, a word, an empty text) as the default;
// ReadIntegerWithin holds what it reads to its range.
TEST_F(IniFiles, EveryTypedReaderTakesWhatItsTypeHoldsAndTheDefaultForTheRest)
{
    const struct {
        const char* stored;
        std::optional<Integer> whole;   // empty: the default
        std::optional<Double> real;
        std::optional<Double> time;   // a date and time or a time of day
    } cases[] = {
        {"-2147483648", INT32_MIN, -2147483648.0, {}},
        {"2147483647", INT32_MAX, 2147483647.0, {}},
        {"2147483648", {}, 2147483648.0, {}},
        {"-1", -1, -1.0, {}},
        {"0", 0, 0.0, 0.0},   // midnight
        {"1e308", {}, 1e308, {}},
        {"-1e308", {}, -1e308, {}},
        {"1e309", {}, {}, {}},
        {"NAN", {}, {}, {}},
        {"INF", {}, {}, {}},
        {"-INF", {}, {}, {}},
        {"lots", {}, {}, {}},
        {"", {}, {}, {}},
    };
    plat::test::TempRegistry registry;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Put(String("[S]\r\nK=") + c.stored + "\r\n");
        TIniFile ini(file_);
        TMemIniFile mem(file_);
        TRegistryIniFile key("\\Software\\TaloTest\\Typed");
        key.WriteString("S", "K", c.stored);
        for (TCustomIniFile* store : {static_cast<TCustomIniFile*>(&ini), static_cast<TCustomIniFile*>(&mem),
                                      static_cast<TCustomIniFile*>(&key)}) {
            SCOPED_TRACE(store->ClassName());
            EXPECT_EQ(store->ReadInteger("S", "K", 7), c.whole.value_or(7));
            EXPECT_EQ(store->ReadBool("S", "K", true), c.whole ? *c.whole != 0 : true);
            EXPECT_EQ(store->ReadFloat("S", "K", 7.5), c.real.value_or(7.5));
            EXPECT_EQ(store->ReadDate("S", "K", 7.5), 7.5);
            EXPECT_EQ(store->ReadDateTime("S", "K", 7.5), c.time.value_or(7.5));
            EXPECT_EQ(store->ReadTime("S", "K", 7.5), c.time.value_or(7.5));
            EXPECT_EQ(plat::ReadIntegerWithin(*store, "S", "K", 50, 10, 100),
                      c.whole ? std::clamp(*c.whole, 10, 100) : 50);
            // Bytes: as many as the text's hex pairs, each read into the stream.
            TMemoryStream bytes;
            const Integer read = store->ReadBinaryStream("S", "K", bytes);
            EXPECT_EQ(read, bytes.GetSize());
        }
    }
    // A default beyond the range is held too; a range with no room holds to its low end.
    TMemIniFile none("");
    EXPECT_EQ(plat::ReadIntegerWithin(none, "S", "K", 500, 10, 100), 100);
    EXPECT_EQ(plat::ReadIntegerWithin(none, "S", "K", 50, 10, -100), 10);
}

TEST_F(IniFiles, TypedRoundTripWithChineseTextOnDiskAsCp936)
{
    TDateTime stamp = EncodeDate(2024, 3, 5) + EncodeTime(13, 45, 30, 0);
    TStringStream blob(String("\x01\xAB\x00\xFF", 4));
    {
        TIniFile ini(file_);
        ini.WriteString("Shop", "Name", "收银机一号");
        ini.WriteInteger("Shop", "Till", -12);
        ini.WriteBool("Shop", "Open", true);
        ini.WriteFloat("Shop", "Rate", 0.175);
        ini.WriteDate("Shop", "Day", stamp);
        ini.WriteDateTime("Shop", "Stamp", stamp);
        ini.WriteTime("Shop", "At", stamp);
        ini.WriteBinaryStream("Shop", "Blob", blob);
    }
    String disk = Disk();
    EXPECT_NE(disk.find("[Shop]\r\nName=收银机一号\r\nTill=-12\r\nOpen=1\r\nRate=0.175\r\n"), String::npos) << disk;
    EXPECT_NE(disk.find("Blob=01AB00FF\r\n"), String::npos);
    EXPECT_EQ(disk.find(reinterpret_cast<const char*>(u8"收银机")), String::npos) << "UTF-8 on disk";

    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadString("SHOP", "name", ""), "收银机一号");
    EXPECT_EQ(ini.ReadInteger("shop", "TILL", 0), -12);
    EXPECT_TRUE(ini.ReadBool("Shop", "Open", false));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Shop", "Rate", 0), 0.175);
    EXPECT_DOUBLE_EQ(ini.ReadDate("Shop", "Day", 0), EncodeDate(2024, 3, 5));
    EXPECT_NEAR(ini.ReadDateTime("Shop", "Stamp", 0), stamp, 1e-8);
    EXPECT_NEAR(ini.ReadTime("Shop", "At", 0), EncodeTime(13, 45, 30, 0), 1e-8);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Shop", "Name", -1.5), -1.5);
    EXPECT_DOUBLE_EQ(ini.ReadDateTime("Shop", "Name", 7), 7);
    TMemoryStream back;
    EXPECT_EQ(ini.ReadBinaryStream("Shop", "Blob", back), 4);
    EXPECT_EQ(String(static_cast<char*>(back.Memory()), 4), String("\x01\xAB\x00\xFF", 4));
}

TEST_F(IniFiles, RewriteKeepsCommentsAndOrderAndWritesCrLf)
{
    Put("; till settings\n[A]\n; the port\nPort=1\n\n[B]\nx=1\n");  // LF only
    TIniFile ini(file_);
    EXPECT_EQ(ini.ReadInteger("A", "Port", 0), 1);
    ini.WriteInteger("a", "port", 2);       // existing key keeps its spelling and place
    ini.WriteString("A", "Baud", "9600");   // new key after the section's last line
    ini.WriteString("C", "y", "2");         // new section at the end
    EXPECT_EQ(Disk(),
              "; till settings\r\n[A]\r\n; the port\r\nPort=2\r\nBaud=9600\r\n\r\n"
              "[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");

    ini.DeleteKey("A", "PORT");
    ini.EraseSection("b");
    EXPECT_EQ(Disk(), "; till settings\r\n[A]\r\n; the port\r\nBaud=9600\r\n\r\n[C]\r\ny=2\r\n");
    EXPECT_FALSE(ini.SectionExists("B"));
    EXPECT_FALSE(ini.ValueExists("A", "Port"));
}

// A key written twice (a file edited by hand, or damaged) is deleted with every copy, in
// every section of the name: a copy left behind would be read as the key again.
TEST_F(IniFiles, DeleteKeyRemovesEveryCopy)
{
    const String text = "[S]\r\nX=1\r\nY=0\r\nx=2\r\n[T]\r\nX=3\r\n[s]\r\nX=4\r\n";
    const String left = "[S]\r\nY=0\r\n[T]\r\nX=3\r\n[s]\r\n";
    Put(text);
    TIniFile ini(file_);
    ini.DeleteKey("S", "X");
    EXPECT_FALSE(ini.ValueExists("S", "X"));
    EXPECT_EQ(Disk(), left);

    Put(text);
    TMemIniFile mem(file_);
    mem.DeleteKey("S", "X");
    EXPECT_FALSE(mem.ValueExists("S", "X"));
    mem.UpdateFile();
    EXPECT_EQ(Disk(), left);
}

TEST_F(IniFiles, MissingFileGivesDefaultsAndIsNotCreatedByReading)
{
    TIniFile ini(dir_ + "/none.ini");
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("S", "K", 5), 5);
    EXPECT_FALSE(ini.SectionExists("S"));
    TStringList list;
    list.Add("stale");
    ini.ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    ini.DeleteKey("S", "K");
    ini.EraseSection("S");
    EXPECT_FALSE(fs::exists(dir_ + "/none.ini"));
}

// A change that cannot be made raises, naming the file, and leaves what was there.
TEST_F(IniFiles, FailedWriteRaisesAndKeepsWhatWasThere)
{
    auto refused = [](const String& file, const std::function<void()>& change) {
        try {
            change();
            ADD_FAILURE() << "a write to " << file << " that cannot be made raised nothing";
        } catch (const EIniFileException& e) {
            EXPECT_EQ(e.Message().rfind("Unable to write to " + file + ". ", 0), 0u) << e.Message();
        }
    };
    // The folder does not exist: nothing is written. Each writer of values goes through
    // the one that writes text.
    const String lostFile = dir_ + "/no-such-folder/x.ini";
    TIniFile lost(lostFile);
    const std::vector<std::function<void()>> writes = {
        [&] { lost.WriteString("S", "K", "v"); },
        [&] { lost.WriteInteger("S", "K", 1); },
        [&] { lost.WriteBool("S", "K", true); },
        [&] { lost.WriteFloat("S", "K", 1.5); },
        [&] { lost.WriteDateTime("S", "K", 45000.5); },
    };
    for (const auto& write : writes)
        refused(lostFile, write);
    EXPECT_EQ(lost.ReadString("S", "K", "d"), "d");
    // Removing what is not there writes nothing and so cannot fail.
    EXPECT_NO_THROW(lost.DeleteKey("S", "K"));
    EXPECT_NO_THROW(lost.EraseSection("S"));

    // The file's name is taken by a folder: the rename fails, the folder and its content
    // stay, and no temporary file is left behind.
    fs::create_directory(file_);
    std::ofstream(file_ + "/keep.txt") << "keep";
    TIniFile blocked(file_);
    refused(file_, [&] { blocked.WriteString("S", "K", "v"); });
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(fs::exists(file_ + "/keep.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    TMemIniFile mem(dir_ + "/no-such-folder/y.ini");
    mem.WriteString("S", "K", "v");
    try {
        mem.UpdateFile();
        FAIL() << "saving into a missing folder must raise";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + dir_ + "/no-such-folder/y.ini\". No such file or directory");
    }

    // The file is there but cannot be read: a write must not replace it with a file that
    // holds the new entry alone.
    const String locked = dir_ + "/locked.ini";
    const String content = "[Keep]\r\nA=1\r\n";
    std::ofstream(locked, std::ios::binary) << content;
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(locked, fs::perms::none);
    {
        Unprivileged asUser;
        if (std::ifstream(locked).good())
            GTEST_SKIP() << "this process reads files without permissions";
        TIniFile unreadable(locked);
        refused(locked, [&] { unreadable.WriteString("New", "B", "2"); });
        refused(locked, [&] { unreadable.DeleteKey("Keep", "A"); });
        refused(locked, [&] { unreadable.EraseSection("Keep"); });
        TMemIniFile image(locked);
        image.WriteString("New", "B", "2");
        try {
            image.UpdateFile();
            ADD_FAILURE() << "an unread file was written over";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file \"" + locked + "\". Permission denied");
        }
    }
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(locked, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), content);
}

TEST_F(IniFiles, TwoIniFilesOnOneFileSeeEachOthersWrites)
{
    TIniFile a(file_), b(file_);
    a.WriteString("S", "FromA", "1");
    b.WriteString("S", "FromB", "2");
    a.WriteString("T", "More", "3");
    EXPECT_EQ(a.ReadString("S", "FromB", ""), "2");
    EXPECT_EQ(b.ReadString("S", "FromA", ""), "1");
    EXPECT_EQ(b.ReadString("T", "More", ""), "3");
}

TEST_F(IniFiles, MemIniFileWorksInMemoryUntilUpdateFile)
{
    Put("; kept\r\n[S]\r\nk=old\r\n");
    TMemIniFile mem(file_);
    mem.WriteString("S", "K", "new");
    mem.WriteString("S", "q", "\"quoted\"");
    EXPECT_EQ(mem.ReadString("s", "k", ""), "new");
    EXPECT_EQ(mem.ReadString("S", "Q", ""), "\"quoted\"");
    EXPECT_EQ(TIniFile(file_).ReadString("S", "k", ""), "old");   // not on disk yet
    mem.UpdateFile();
    EXPECT_EQ(Disk(), "; kept\r\n[S]\r\nk=new\r\nq=\"quoted\"\r\n");

    TStringList lines;
    mem.GetStrings(lines);
    EXPECT_EQ(Joined(lines), "; kept|[S]|k=new|q=\"quoted\"");
    lines.Clear();
    lines.Add("[Other]");
    lines.Add("a = 1");
    mem.SetStrings(lines);
    EXPECT_FALSE(mem.SectionExists("S"));
    EXPECT_EQ(mem.ReadInteger("other", "A", 0), 1);
    mem.Clear();
    mem.ReadSections(lines);
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(IniFiles, LargeSectionsAreListedInLinearTime)
{
    // Listing a section looks at each key once: 20000 keys take milliseconds, where a
    // look back over the section for every key took about a minute.
    constexpr int kKeys = 20000;
    String text = "[S]\r\n";
    for (int i = 0; i < kKeys; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    text += "key0=duplicate\r\n";
    Put(text);
    TMemIniFile mem(file_);
    TStringList names, values;
    mem.ReadSection("S", names);
    mem.ReadSectionValues("S", values);
    EXPECT_EQ(names.Count(), kKeys);
    EXPECT_EQ(values.Count(), kKeys);
    EXPECT_EQ(values[0], "Key0=0");   // the first of keys with one name counts
}

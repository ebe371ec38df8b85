/*
 * Checks a registry kept in text files: keys and typed values are written through one object, read
 * back through another, and looked up in the store file itself. The fixture gives each test a
 * fresh folder, where a root key's data lies in a .reg file named after the root. Most tests open
 * a key first, since values are read and written relative to the open key. Further tests cover
 * error texts, competing writers, an unreadable store, the fallback folder and an INI-style view
 * of the same data.
 */
#include "platform/core/Format.h"
#include "platform/core/Registry.h"
#include "platform/core/StringList.h"
#include "platform/testmain/TempRegistry.h"
#include "CoreTestTexts.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Points the store at a fresh folder for each test and puts the environment back.
class RegistryStore : public ::testing::Test {
protected:
    // Returns the raw bytes of one root's file. A file that cannot be opened gives an empty
    // string, so a caller that compares two results must check that the first is not empty.
    String StoreText(const String& root) const
    {
        std::ifstream in(dir_ + "/" + root + ".reg", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // Must stay declared before dir_, whose initializer asks it for the path; members are
    // constructed in declaration order.
    plat::test::TempRegistry registry_;
    const String dir_ = registry_.Dir().Path();
    // Tests change it; it is put back afterwards.
    plat::test::EnvScope configHome_{"XDG_CONFIG_HOME"};
};

using coretest::Joined;

// Returns the message of the registry exception, or a marker text if the call raised nothing, so a
// missing error shows up as a plain mismatch. Other exception types pass through.
String RegistryErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ERegistryException& e) {
        return e.Message();
    }
    return "<no error>";
}

}  // namespace

TEST_F(RegistryStore, TypedValuesRoundTripThroughTheFile)
{
    // The explicit length is needed because the data begins with a zero byte; without it the
    // string would be empty.
    const String binary("\x00\x01\xFE\xFF\x00", 5);
    const String awkward = "say \"hi\"\\path\r\nnext\tcol\x01 价格";
    {
        // The writer is gone before the second object opens the key, so the values read below must
        // come from the store.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Software\\Talo\\Till", true));
        // A leading backslash means "from the root" and is not part of the reported path.
        EXPECT_EQ(reg.CurrentPath(), "Software\\Talo\\Till");
        reg.WriteString("Name", "一号收银台");
        reg.WriteString("Awkward", awkward);
        reg.WriteString("", "default");
        reg.WriteExpandString("Path", "%HOME%\\till");
        reg.WriteInteger("Count", -12);
        reg.WriteBool("Open", true);
        reg.WriteFloat("Rate", 0.175);
        reg.WriteDateTime("Stamp", 45000.5);
        reg.WriteBinaryData("Blob", binary.data(), 5);
        reg.WriteInteger("count", 13);   // the same value: names ignore case
    }
    TRegistry reg;
    // Key names are matched without regard to case, just like value names.
    ASSERT_TRUE(reg.OpenKey("software\\TALO\\till", false));
    EXPECT_EQ(reg.ReadString("NAME"), "一号收银台");
    EXPECT_EQ(reg.ReadString("Awkward"), awkward);
    EXPECT_EQ(reg.ReadString(""), "default");
    EXPECT_EQ(reg.ReadString("Path"), "%HOME%\\till");
    EXPECT_EQ(reg.ReadInteger("Count"), 13);
    EXPECT_TRUE(reg.ReadBool("Open"));
    EXPECT_DOUBLE_EQ(reg.ReadFloat("Rate"), 0.175);
    EXPECT_DOUBLE_EQ(reg.ReadDateTime("Stamp"), 45000.5);
    char buf[16] = {};
    // The result is the number of bytes stored, not the size of the buffer.
    EXPECT_EQ(reg.ReadBinaryData("Blob", buf, sizeof buf), 5);
    EXPECT_EQ(String(buf, 5), binary);

    // Text sizes count the terminating zero: five double-byte characters give 10 + 1 = 11. A float
    // is stored as 8 raw bytes and so reports rdBinary. A missing value gives rdUnknown and -1
    // instead of raising.
    struct Case { const char* name; TRegDataType type; Integer size; };
    const Case cases[] = {
        {"Name", rdString, 11},      // CP936 bytes plus the terminating zero
        {"Path", rdExpandString, 12},
        {"Count", rdInteger, 4},
        {"Rate", rdBinary, 8},
        {"Blob", rdBinary, 5},
        {"Missing", rdUnknown, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.GetDataType(c.name), c.type) << c.name;
        EXPECT_EQ(reg.GetDataSize(c.name), c.size) << c.name;
    }

    // The store is readable text in the system's code page.
    String text = StoreText("HKEY_CURRENT_USER");
    EXPECT_NE(text.find("[Software\\Talo\\Till]\r\n\"Name\"=\"一号收银台\"\r\n"), String::npos) << text;
    // 13 is 0x0d. The value keeps the spelling of its first write, "Count", although the later
    // write said "count".
    EXPECT_NE(text.find("\"Count\"=dword:0000000d\r\n"), String::npos);
    EXPECT_NE(text.find("\"Blob\"=hex:00,01,fe,ff,00\r\n"), String::npos);
}

TEST_F(RegistryStore, ReadErrorsUseTheFrameworkMessages)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Errors", true));
    reg.WriteString("Text", "abc");
    reg.WriteInteger("Number", 1);
    char small[2];
    // The call is wrapped in a function so that the loop can run it inside the helper that catches
    // the error.
    struct Case { const char* what; std::function<void()> call; const char* message; };
    const Case cases[] = {
        {"integer of text", [&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'"},
        {"text of integer", [&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'"},
        {"float of integer", [&] { reg.ReadFloat("Number"); }, "Invalid data type for 'Number'"},
        {"missing integer", [&] { reg.ReadInteger("Missing"); }, "Failed to get data for 'Missing'"},
        {"missing bool", [&] { reg.ReadBool("Missing"); }, "Failed to get data for 'Missing'"},
        {"missing date", [&] { reg.ReadDateTime("When"); }, "Failed to get data for 'When'"},
        {"binary of text", [&] { reg.ReadBinaryData("Text", small, 2); }, "Invalid data type for 'Text'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegistryErrorOf(c.call), c.message) << c.what;

    // Missing text reads as empty, missing binary data as 0 bytes.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadBinaryData("Missing", small, 2), 0);

    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Errors"));
    EXPECT_EQ(reg.ReadString("Text"), "abc");
    // The same object wrote this value before; after the read-only open a write raises, while a
    // delete only returns false.
    EXPECT_EQ(RegistryErrorOf([&] { reg.WriteString("Text", "x"); }), "Failed to set data for 'Text'");
    EXPECT_FALSE(reg.DeleteValue("Text"));
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Nowhere"));
}

TEST_F(RegistryStore, KeysOpenRelativeOrAbsoluteAndEnumerateAndDelete)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\Software\\Shop", false));   // missing, not created
    // The failed open must not have created even the parent key.
    EXPECT_FALSE(reg.KeyExists("\\Software"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Shop", true));
    EXPECT_TRUE(reg.CreateKey("Tills\\Two"));                 // below the open key
    // Differs from "Tills" only in case, so "one" joins "Two" under the same key.
    EXPECT_TRUE(reg.CreateKey("tills\\one"));
    EXPECT_TRUE(reg.CreateKey("\\Software\\Other"));          // from the root
    ASSERT_TRUE(reg.OpenKey("Tills", false));                 // relative to Software\Shop
    EXPECT_EQ(reg.CurrentPath(), "Software\\Shop\\Tills");
    EXPECT_TRUE(reg.HasSubKeys());

    TStringList names;
    reg.GetKeyNames(names);
    // Key names come sorted without regard to case: in byte order "Two" would precede "one". Value
    // names below keep the order of writing instead, "b" before "a".
    EXPECT_EQ(Joined(names), "one|Two");
    reg.WriteString("b", "1");
    reg.WriteString("a", "2");
    reg.GetValueNames(names);
    EXPECT_EQ(Joined(names), "b|a");
    EXPECT_TRUE(reg.DeleteValue("B"));
    EXPECT_FALSE(reg.DeleteValue("B"));
    EXPECT_FALSE(reg.ValueExists("b"));
    EXPECT_TRUE(reg.ValueExists("A"));

    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    // With no key open, a path without a leading backslash starts at the root.
    EXPECT_TRUE(reg.KeyExists("Software\\Shop\\Tills\\One"));
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Shop"));           // with everything below
    EXPECT_FALSE(reg.KeyExists("Software\\Shop\\Tills"));
    EXPECT_FALSE(reg.DeleteKey("Software\\Shop"));
    EXPECT_TRUE(reg.KeyExists("Software\\Other"));
    reg.GetKeyNames(names);                                   // of the root
    EXPECT_EQ(Joined(names), "Software");

    // The second byte of a double-byte character may be 0x5C, the code of '\': it
    // belongs to the character, it does not separate keys.
    const String dbcs = "\x81\x5C";                        // one character
    // Splitting at every 0x5C byte would leave \x81 as a key of its own, and the listings below
    // would show that instead of the whole character.
    ASSERT_TRUE(reg.OpenKey("\\Software\\" + dbcs + "\\Sub", true));
    reg.WriteString("v", "1");
    ASSERT_TRUE(reg.OpenKey("\\Software\\" + dbcs, false));
    reg.GetKeyNames(names);
    EXPECT_EQ(Joined(names), "Sub");
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    reg.GetKeyNames(names);
    EXPECT_EQ(Joined(names), "Other|" + dbcs);

    // Each root is a store of its own.
    TRegistry machine;
    // An object that is given no root works on HKEY_CURRENT_USER, so this one needs the other root
    // set before it opens a key.
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("Software\\Other"));
    ASSERT_TRUE(machine.OpenKey("Software\\Other", true));
    machine.WriteInteger("m", 1);
    EXPECT_TRUE(fs::exists(dir_ + "/HKEY_LOCAL_MACHINE.reg"));
    EXPECT_FALSE(reg.ValueExists("m"));

    TRegistry unknownRoot;
    // A root the store does not know makes OpenKey return false, even when asked to create the
    // key.
    unknownRoot.SetRootKey(0x12345678);
    EXPECT_FALSE(unknownRoot.OpenKey("Software", true));
}

TEST_F(RegistryStore, TwoWritersNeverLoseEachOthersKeys)
{
    TRegistry a, b;
    ASSERT_TRUE(a.OpenKey("Software\\A", true));
    ASSERT_TRUE(b.OpenKey("Software\\B", true));
    a.WriteString("x", "1");
    b.WriteString("y", "2");
    // By now b has changed the store too. Writing back what a saw at its own first write would
    // drop "y", which the next line reads.
    a.WriteString("z", "3");
    EXPECT_EQ(b.ReadString("y"), "2");
    ASSERT_TRUE(b.OpenKey("\\Software\\A", false));
    EXPECT_EQ(b.ReadString("x"), "1");
    EXPECT_EQ(b.ReadString("z"), "3");

    // Several processes writing at the same time.
    constexpr int kProcesses = 4;
    constexpr int kWrites = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child opens its own TRegistry and leaves through _exit, so its copies of the fixture
        // and the test framework are not torn down; the exit code tells the parent whether the key
        // opened.
        if (pid == 0) {
            TRegistry reg;
            bool ok = reg.OpenKey(Format("Software\\Many\\P%d", {p}), true);
            for (int i = 0; ok && i < kWrites; ++i)
                reg.WriteInteger(Format("v%d", {i}), i);
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistry reg;
    for (int p = 0; p < kProcesses; ++p) {
        ASSERT_TRUE(reg.OpenKey("\\Software\\Many\\P" + std::to_string(p), false)) << p;
        TStringList names;
        reg.GetValueNames(names);
        // Each process wrote v0 to v24 under its own key, so a lost update shows as a count below
        // 25.
        EXPECT_EQ(names.Count(), kWrites) << "process " << p;
    }
}

TEST_F(RegistryStore, AStoreThatCannotBeReadIsNeverWrittenOver)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Keep", true));
        reg.WriteString("A", "1");
    }
    // Taken while the file is still readable; the check for emptiness keeps the final comparison
    // from passing on two failed reads.
    const String before = StoreText("HKEY_CURRENT_USER");
    ASSERT_FALSE(before.empty());
    // Everything except the .reg file is opened to all, so a new file could still be put in its
    // place. The test shows that the store does not do this when it cannot read the old one.
    fs::permissions(dir_, fs::perms::all);
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
        fs::permissions(e.path(), e.path().extension() == ".reg" ? fs::perms::none : fs::perms::all);
    {
        Unprivileged asUser;
        // Permissions do not bind a process running as root; if the file still opens, the checks
        // below would prove nothing.
        if (std::ifstream(dir_ + "/HKEY_CURRENT_USER.reg").good())
            GTEST_SKIP() << "this process reads files without permissions";
        TRegistry reg;
        EXPECT_FALSE(reg.OpenKey("Software\\New", true));
        EXPECT_EQ(RegistryErrorOf([&] { reg.WriteString("B", "2"); }), "Failed to set data for 'B'");
        EXPECT_FALSE(reg.DeleteKey("\\Software\\Keep"));
    }
    // The owner needs read access again, or StoreText would return an empty string.
    fs::permissions(dir_ + "/HKEY_CURRENT_USER.reg", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(StoreText("HKEY_CURRENT_USER"), before);
}

TEST_F(RegistryStore, StoreFolderFallsBackToXdgConfigHome)
{
    // Both variables are set up before the registry object exists. The test creates neither xdg
    // nor xdg/talo, so the store has to make them itself.
    unsetenv("TALO_REGISTRY_DIR");
    setenv("XDG_CONFIG_HOME", (dir_ + "/xdg").c_str(), 1);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\X", true));
    reg.WriteString("k", "v");
    EXPECT_TRUE(fs::exists(dir_ + "/xdg/talo/HKEY_CURRENT_USER.reg"));
}

TEST_F(RegistryStore, RegIniFileMapsSectionsToSubkeys)
{
    {
        TRegIniFile ini("Software\\Talo\\Report");
        ini.WriteString("Page", "Title", "日报");
        ini.WriteInteger("Page", "Copies", 2);
        ini.WriteBool("Page", "Duplex", true);
        ini.WriteString("Printer", "Name", "PDF");
    }
    // The path names the same key with or without the leading backslash.
    TRegIniFile ini("\\Software\\Talo\\Report");
    EXPECT_EQ(ini.ReadString("page", "title", ""), "日报");
    EXPECT_EQ(ini.ReadInteger("Page", "Copies", 0), 2);
    EXPECT_TRUE(ini.ReadBool("Page", "Duplex", false));
    EXPECT_EQ(ini.ReadString("Page", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Copies", 7), 7);

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Joined(list), "Page|Printer");
    // Each of these calls replaces what the list held before.
    ini.ReadSection("Page", list);
    EXPECT_EQ(Joined(list), "Title|Copies|Duplex");
    ini.ReadSectionValues("Page", list);
    EXPECT_EQ(Joined(list), "Title=日报|Copies=2|Duplex=1");

    // Numbers are stored as text, as in the framework's registry INI view.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Talo\\Report\\Page", false));
    EXPECT_EQ(reg.GetDataType("Copies"), rdString);

    // Opened with KEY_READ the view still reads, but a write raises instead of being ignored.
    TRegIniFile readOnly("Software\\Talo\\Report", KEY_READ);
    EXPECT_EQ(readOnly.ReadString("Page", "Title", ""), "日报");
    EXPECT_THROW(readOnly.WriteString("Page", "Title", "x"), ERegistryException);

    // DeleteKey removes a single value of the section, here "Copies", whereas EraseSection removes
    // the whole subkey. The default of -1 coming back shows that the value is gone.
    ini.DeleteKey("Page", "Copies");
    EXPECT_EQ(ini.ReadInteger("Page", "Copies", -1), -1);
    ini.EraseSection("Printer");
    ini.ReadSections(list);
    EXPECT_EQ(Joined(list), "Page");
}

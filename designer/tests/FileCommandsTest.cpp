// The designer's file commands on the window opened by the report's design call: a new
// report's standard content and blank file name, opening from a path (missing or
// unreadable files leave an empty report), saving under a new name, the save question,
// the recent files, the caption and the template folder rules.
#include "designer/window/rptDesgn.h"
#include "designer/window/rptDesignerForm.h"
#include "designer/window/rptDesignerMenus.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptFileCommands.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Format.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/Menus.h"
#include "platform/testmain/FileSizeLimit.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptResources.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace plat::test;

namespace {

// Copies the list into a vector, so that one comparison checks content, order and length together.
std::vector<String> FileCommandsList(TStrings* List)
{
    std::vector<String> items;
    for (Integer i = 0; i < List->Count(); ++i) items.push_back(List->Get(i));
    return items;
}

// Writes an empty file.
void TouchFileCommandsFile(const String& Name)
{
    TStringList().SaveToFile(Name);
}

// Answers the next open or save dialog with FileName (cancels with an empty name) and
// counts the dialogs asked.
class FileCommandsDialogs {
public:
    // Keeps the provider found here and puts it back on destruction. The lambda holds this, so the
    // object must stay in place as long as it is installed.
    FileCommandsDialogs()
    {
        previous_ = plat::SetCommonDialogProvider([this](TCommonDialog* Dialog) {
            ++Asked;
            auto* open = dynamic_cast<TOpenDialog*>(Dialog);
            // Counted before this decision, so cancelled dialogs appear in Asked as well. A dialog
            // that is not a TOpenDialog is cancelled whatever Next holds.
            if (!open || Next.empty()) return false;
            open->SetFileName(Next);
            LastExt = open->GetDefaultExt();
            return true;
        });
    }
    ~FileCommandsDialogs() { plat::SetCommonDialogProvider(previous_); }
    String Next;
    String LastExt;
    Integer Asked = 0;

private:
    plat::CommonDialogProvider previous_;
};

// A report of one page with a text object, in the designer window, with the file
// commands of that window.
class FileCommands : public testing::Test {
protected:
    // The report is complete before the window opens on it. The names Lines and Price do not occur
    // in a new report's standard content, so finding Price tells the tests whether the old report
    // is still loaded.
    FileCommands()
    {
        auto* data = new TrptDataPage(&report);
        data->SetName("Data");
        auto* page = new TrptReportPage(&report);
        page->SetName("Page1");
        page->SetDefaults();
        auto* band = new TrptMasterData(page);
        band->SetName("Lines");
        band->SetBounds(0, 100, 400, 40);
        auto* memo = new TrptMemoView(band);
        memo->SetName("Price");
        memo->SetBounds(10, 110, 100, 20);
        // Returns with the window open, which is why the constructor can go on and pick it up from
        // report.Designer.
        report.DesignReport(false, false);
        RunUntilIdle();
        window = dynamic_cast<TrptDesignerForm*>(report.Designer);
        commands = std::make_unique<TrptFileCommands>(window, "ru3");
    }
    ~FileCommands() override
    {
        // The commands work on the window, so they go first. Designer is null when the test has
        // closed the window itself, and there is nothing left to delete then.
        commands.reset();
        if (report.Designer) delete report.Designer;
    }
    // Saves the report as it is to Name (a file the commands can open later).
    void SaveAs(const String& Name)
    {
        // Next keeps its value after the save, so a later dialog in the same test gets the same
        // name unless the test sets another.
        dialogs.Next = Name;
        ASSERT_TRUE(commands->SaveFile(true, true));
    }
    bool HasObject(const String& Name) { return report.FindObject(Name) != nullptr; }

    // The order of the members matters: they are destroyed from the bottom up, so the report goes
    // while the dialog provider, the folder and the platform still stand.
    PlatformScope platform;
    TempDir dir{"file-commands"};
    FileCommandsDialogs dialogs;
    TrptReport report{nullptr};
    TrptDesignerForm* window = nullptr;
    std::unique_ptr<TrptFileCommands> commands;
};

TEST(FileCommandRules, BandHeightsAndTemplateFolders)
{
    // Each unit has a height of its own; in centimetres it is 6 * 3.77953 = 22.67718.
    EXPECT_DOUBLE_EQ(rptNewBandHeight(unCentimetres), 6 * 3.77953);
    EXPECT_DOUBLE_EQ(rptNewBandHeight(unInches), 28.8);
    EXPECT_DOUBLE_EQ(rptNewBandHeight(unPixels), 20);
    EXPECT_DOUBLE_EQ(rptNewBandHeight(unCharacters), 17);

    struct Case {
        const char* Dir;
        const char* Folder;
    };
    // Spaces around the folder are dropped, and a blank one gives the program's folder. Others end
    // in exactly one slash, added to "/srv/tpl" but not doubled on "/srv/tpl/". A relative folder
    // stays relative: "t" becomes "t/", not "/app/t/".
    for (Case c : std::vector<Case>{{"", "/app/"},
                                    {" . ", "/app/"},
                                    {"t", "t/"},
                                    {"templates", "templates/"},
                                    {"/srv/tpl", "/srv/tpl/"},
                                    {" /srv/tpl/ ", "/srv/tpl/"}}) {
        SCOPED_TRACE(c.Dir);
        EXPECT_EQ(rptTemplateFolder(c.Dir, "/app/"), c.Folder);
    }
    // With both empty no slash is added, since "/" would mean the root folder.
    EXPECT_EQ(rptTemplateFolder("", ""), "");
    // The caption shows the name without its folder; only an unnamed report has the extension
    // added to "Untitled".
    EXPECT_EQ(rptDesignerCaption("", "ru3"), "ZeraVurudi - Untitled.ru3");
    EXPECT_EQ(rptDesignerCaption("/r/SaleDan.ru3", "ru3"), "ZeraVurudi - SaleDan.ru3");
}

TEST(FileCommandRules, TheStandardContentStandsUnderItsCaptions)
{
    PlatformScope platform;
    TrptReport report(nullptr);
    auto* page = new TrptReportPage(&report);
    page->SetDefaults();
    // With these values the bands stand at 20, 2 * 20 + 2 * 22.5 = 85 and 3 * 20 + 4 * 22.5 = 150.
    // The title ends at 42.5 and the next band begins at 85, a gap of u + v; the gap before the
    // footer is the same.
    const Extended u = 20, v = 22.5;
    rptAddNewReportContent(page, u, v);
    struct Band {
        const char* Name;
        Extended Top;
    };
    for (Band b : std::vector<Band>{{"ReportTitle1", u}, {"MasterData1", 2 * u + 2 * v}, {"PageFooter1", 3 * u + 4 * v}}) {
        SCOPED_TRACE(b.Name);
        TrptComponent* band = report.FindObject(b.Name);
        ASSERT_NE(band, nullptr);
        EXPECT_DOUBLE_EQ(band->GetTop(), b.Top);
        EXPECT_DOUBLE_EQ(band->GetHeight(), v);
    }
}

TEST_F(FileCommands, TemplateListTakesTheFolderOrTheComponentsList)
{
    // Two names count, whatever the case of the extension. In "c.ru3.bak" the extension stands in
    // the middle, so it does not.
    for (const char* name : {"b.ru3", "a.RU3", "notes.txt", "c.ru3.bak"}) TouchFileCommandsFile(dir.File(name));
    // A folder has to be left out even if its name matches.
    ASSERT_TRUE(CreateDir(dir.File("folder.ru3")));
    TStringList list;
    // Must be gone afterwards: the call replaces the list's content and does not add to it.
    list.Add("stale");
    // The component is not handed to the commands; constructing it is enough for its settings to
    // take effect.
    TrptDesigner component(nullptr);
    component.SetTemplateDir(dir.Path());
    commands->GetTemplateList(&list);
    EXPECT_EQ(FileCommandsList(&list), (std::vector<String>{dir.File("a.RU3"), dir.File("b.ru3")}));

    // With the handler set, the folder's files no longer appear and the handler's entry stands
    // alone.
    component.OnGetTemplateList = [](TStrings* List) { List->Add("own.ru3"); };
    commands->GetTemplateList(&list);
    EXPECT_EQ(FileCommandsList(&list), std::vector<String>{"own.ru3"});
}

TEST_F(FileCommands, NewReportHasTheStandardContentAndNoFileName)
{
    // Saved first so that the report has a file name and a caption to lose.
    SaveAs(dir.File("old.ru3"));
    const Integer undoBefore = window->GetUndoBuffer()->UndoCount();
    commands->NewReport(20);

    EXPECT_TRUE(report.GetFileName().empty());
    EXPECT_EQ(window->GetCaption(), "ZeraVurudi - Untitled.ru3");
    EXPECT_FALSE(window->GetModified());
    EXPECT_FALSE(HasObject("Price"));
    ASSERT_EQ(report.GetPagesCount(), 2);
    EXPECT_EQ(report.GetPages(0)->GetName(), "Data");
    EXPECT_EQ(report.GetPages(1)->GetName(), "Page1");
    EXPECT_EQ(report.GetScriptLanguage(), "PascalScript");
    EXPECT_GT(report.GetScriptText()->Count(), 0);

    // Centimetres: the three bands 0.6 cm high, from the top down.
    const Extended v = 6 * 3.77953;
    // Below any band at 0 or lower down, so the first comparison passes and the later ones require
    // a growing top.
    Extended above = -1;
    for (const char* name : {"ReportTitle1", "MasterData1", "PageFooter1"}) {
        SCOPED_TRACE(name);
        TrptComponent* band = report.FindObject(name);
        ASSERT_NE(band, nullptr);
        EXPECT_NEAR(band->GetHeight(), v, 1e-9);
        EXPECT_GT(band->GetTop(), above);
        above = band->GetTop();
    }
    auto* memo = dynamic_cast<TrptMemoView*>(report.FindObject("Memo1"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->GetParent(), report.FindObject("PageFooter1"));
    // The text object ends at the right margin: 170 * 3.77953 = 642.5201 for its left side and 20
    // * 3.77953 = 75.5906 for its width.
    EXPECT_NEAR(memo->GetLeft(), 642.5201, 1e-4);
    EXPECT_NEAR(memo->GetWidth(), 75.5906, 1e-4);
    EXPECT_EQ(memo->GetHAlign(), haRight);
    // The text reads back with a line end after its last line.
    EXPECT_EQ(memo->GetText(), u"[Page#]\r\n");
    // The report before is one undo step away.
    EXPECT_GT(window->GetUndoBuffer()->UndoCount(), undoBefore);
}

TEST_F(FileCommands, NewReportTakesTheComponentsDefaults)
{
    TrptDesigner component(nullptr);
    component.SetDefaultScriptLanguage("JScript");
    component.SetDefaultLeftMargin(25);
    component.SetDefaultRightMargin(5);
    commands->NewReport(20);
    EXPECT_EQ(report.GetScriptLanguage(), "JScript");
    auto* page = static_cast<TrptReportPage*>(report.GetPages(1));
    EXPECT_EQ(page->GetLeftMargin(), 25);
    EXPECT_EQ(page->GetRightMargin(), 5);
    // The margins move the page number: 210 - 25 - 5 - 20 = 160, and 160 * 3.77953 = 604.7248,
    // where the default margins give 642.5201.
    EXPECT_NEAR(report.FindObject("Memo1")->GetLeft(), (210 - 25 - 5 - 20) * 3.77953, 1e-4);
}

TEST_F(FileCommands, SaveAsWritesUncompressedUnderTheNewNameAndRemembersIt)
{
    // Compression and the modified mark are both switched on first, so finding them off afterwards
    // is the work of the save.
    report.GetReportOptions()->SetCompressed(true);
    window->SetModified(true);
    const String name = dir.File("Estimate.ru3");
    SaveAs(name);
    EXPECT_EQ(dialogs.LastExt, "ru3");
    EXPECT_TRUE(FileExists(name));
    EXPECT_FALSE(report.GetReportOptions()->GetCompressed());
    EXPECT_EQ(report.GetFileName(), name);
    EXPECT_EQ(window->GetCaption(), "ZeraVurudi - Estimate.ru3");
    EXPECT_FALSE(window->GetModified());
    EXPECT_EQ(commands->GetRecentFiles(), std::vector<String>{name});

    // A plain save goes to that file without asking.
    const Integer asked = dialogs.Asked;
    // Marked as changed again, so that there is something to save. Comparing Asked with its
    // earlier value shows that no dialog came up.
    window->SetModified(true);
    EXPECT_TRUE(commands->SaveFile(false, true));
    EXPECT_EQ(dialogs.Asked, asked);

    // A cancelled save dialog saves nothing and keeps the changes marked.
    window->SetModified(true);
    // An empty name makes the provider cancel the dialog.
    dialogs.Next = "";
    EXPECT_FALSE(commands->SaveFile(true, true));
    EXPECT_TRUE(window->GetModified());
}

// The disk takes no more than the template's present size (a full disk): Save and Save
// As fail with a message naming the file, the old file stays whole and nothing is left
// beside it, and the report keeps its name and its unsaved changes.
TEST_F(FileCommands, ASaveTheDiskCannotTakeLeavesTheOldFileWholeAndSaysWhy)
{
    const String name = dir.File("Estimate.ru3");
    SaveAs(name);
    String old;
    // The old content serves twice: its size becomes the limit, and its bytes are compared with
    // the file after the failed saves.
    ASSERT_TRUE(plat::ReadWholeFile(name, old));
    auto* note = dynamic_cast<TrptMemoView*>(report.FindObject("Price"));
    ASSERT_NE(note, nullptr);
    // 4000 characters make the report larger than the old file, so it cannot fit within the limit.
    note->SetText(WideString(4000, u'x'));
    window->SetModified(true);
    // Counts the entries in the folder, so a partly written file left under another name would be
    // noticed.
    const auto filesInDir = [&] {
        return std::distance(std::filesystem::directory_iterator(dir.Native()), std::filesystem::directory_iterator());
    };
    {
        // The limit holds to the end of this block; the file is read back and saved again only
        // after it.
        FileSizeLimit full(old.size());
        AnswerNextDialog(mrOk);
        EXPECT_FALSE(commands->SaveFile(false, true));
        // Each failed save shows one message box: the first here, the second after Save As below.
        ASSERT_EQ(MessageBoxes().size(), 1u);
        EXPECT_EQ(MessageBoxes().back().text,
                  Format(GetResources()->Get("dsCantSave"), {name}) + "\r\nCannot create file \"" + name +
                      "\". File too large");
        EXPECT_TRUE(window->GetModified());

        const String other = dir.File("Other.ru3");
        dialogs.Next = other;
        AnswerNextDialog(mrOk);
        EXPECT_FALSE(commands->SaveFile(true, true));
        EXPECT_EQ(MessageBoxes().size(), 2u);
        // A failed Save As must not move the report to the new name, or the next plain save would
        // go to a file that was never written.
        EXPECT_EQ(report.GetFileName(), name);
        EXPECT_EQ(window->GetCaption(), "ZeraVurudi - Estimate.ru3");
        EXPECT_FALSE(FileExists(other));
        EXPECT_TRUE(window->GetModified());
    }
    String now;
    ASSERT_TRUE(plat::ReadWholeFile(name, now));
    EXPECT_EQ(now, old);
    // Only Estimate.ru3 is left, after both failures.
    EXPECT_EQ(filesInDir(), 1);

    // With room again the same save goes through.
    EXPECT_TRUE(commands->SaveFile(false, true));
    TrptReport saved(nullptr);
    // Loading into a second report shows that the file itself is complete, independent of what the
    // first report holds in memory.
    ASSERT_TRUE(saved.LoadFromFile(name));
    EXPECT_EQ(dynamic_cast<TrptMemoView*>(saved.FindObject("Price"))->GetText(), WideString(4000, u'x') + u"\r\n");
}

TEST_F(FileCommands, TheComponentsSaveEventReplacesTheDialog)
{
    TrptDesigner component(nullptr);
    bool accept = false;
    // Takes accept by reference, so the one handler first refuses and later agrees.
    component.OnSaveReport = [&](TrptReport*, bool) { return accept; };
    window->SetModified(true);
    // SaveFile returns true even when the handler refuses. The refusal shows only in the modified
    // mark, which stays set.
    EXPECT_TRUE(commands->SaveFile(true, true));
    EXPECT_TRUE(window->GetModified());
    accept = true;
    EXPECT_TRUE(commands->SaveFile(true, true));
    EXPECT_FALSE(window->GetModified());
    EXPECT_EQ(dialogs.Asked, 0);
}

TEST_F(FileCommands, RecentFilesKeepEightWithoutDuplicates)
{
    std::vector<String> names;
    // Ten saves against room for eight, so r1 and r2 drop out.
    for (Integer i = 1; i <= 10; ++i) {
        names.push_back(dir.File("r" + IntToStr(i) + ".ru3"));
        SaveAs(names.back());
    }
    commands->LoadFile(names[4], true);
    EXPECT_EQ(report.GetFileName(), names[4]);
    // Newest first. names[4] was already in the list, so loading it moves it to the front: r5,
    // then r10 to r6, r4 and r3, eight in all.
    std::vector<String> expected{names[4], names[9], names[8], names[7], names[6], names[5], names[3], names[2]};
    EXPECT_EQ(commands->GetRecentFiles(), expected);
    // The same file in other letter case is the same entry.
    commands->UpdateRecentFiles(UpperCase(names[2]));
    EXPECT_EQ(commands->GetRecentFiles().size(), 8u);
    // The entry takes the spelling given last.
    EXPECT_EQ(commands->GetRecentFiles().front(), UpperCase(names[2]));
}

// The settings hold the recent files oldest first, the File menu shows them newest first.
TEST_F(FileCommands, TheSettingsKeepTheRecentFilesOldestFirst)
{
    // Has to be in place before the window closes, since closing writes the settings.
    TempRegistry registry;
    // The window closed writes its settings; two files recorded there since.
    commands.reset();
    window->Close();
    RunUntilIdle();
    // Closing the window ends in its deletion once the messages have run, so the window pointer
    // must not be used until it is set again below.
    ASSERT_EQ(report.Designer, nullptr);
    {
        // The block closes the store before the new window reads it.
        TRegistryIniFile store(report.GetIniFileName());
        store.WriteString(rptDesignerSection, "RecentFiles", "/r/old.ru3,/r/new.ru3");
    }
    report.DesignReport(false, false);
    RunUntilIdle();
    // The fixture's own commands stay released from here on; the test uses those that belong to
    // the new window.
    window = dynamic_cast<TrptDesignerForm*>(report.Designer);
    ASSERT_NE(window, nullptr);
    TrptDesignerMenus* menus = window->GetMenus();
    // The recent files stand between the two separators, so a distance of exactly two items shows
    // that both entries are there and nothing else.
    const Integer first = menus->FileMenu->IndexOf(menus->SepMI11) + 1;
    ASSERT_EQ(menus->FileMenu->IndexOf(menus->SepMI4), first + 2);
    EXPECT_EQ(menus->FileMenu->GetItems(first)->GetCaption(), "/r/new.ru3");
    EXPECT_EQ(menus->FileMenu->GetItems(first + 1)->GetCaption(), "/r/old.ru3");

    // Closing writes them back in that order, a file opened since at the end.
    window->GetFileCommands()->UpdateRecentFiles("/r/newest.ru3");
    window->Close();
    RunUntilIdle();
    ASSERT_EQ(report.Designer, nullptr);
    TRegistryIniFile store(report.GetIniFileName());
    EXPECT_EQ(store.ReadString(rptDesignerSection, "RecentFiles", ""), "/r/old.ru3,/r/new.ru3,/r/newest.ru3");
}

TEST_F(FileCommands, AMissingRecentFileLeavesAnEmptyReportWithAMessage)
{
    // Queued first, because LoadFile shows its message box before it returns.
    AnswerNextDialog(mrOk);
    commands->LoadFile(dir.File("gone.ru3"), true);
    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_EQ(MessageBoxes().back().text, GetResources()->Get("dsCantLoad"));
    EXPECT_FALSE(HasObject("Price"));
    ASSERT_EQ(report.GetPagesCount(), 2);
    EXPECT_EQ(report.GetPages(0)->GetName(), "Data");
    EXPECT_EQ(report.GetPages(1)->GetName(), "Page1");
    EXPECT_EQ(window->GetCaption(), "ZeraVurudi - Untitled.ru3");
    // "Page1" has the page defaults: margins and paper as a new page gets them.
    auto* page1 = dynamic_cast<TrptReportPage*>(report.GetPages(1));
    ASSERT_NE(page1, nullptr);
    // A fresh page in a second report supplies the expected values, so the test does not repeat
    // the defaults as numbers.
    TrptReport other(nullptr);
    auto* fresh = new TrptReportPage(&other);
    fresh->SetDefaults();
    EXPECT_EQ(page1->GetLeftMargin(), fresh->GetLeftMargin());
    EXPECT_EQ(page1->GetTopMargin(), fresh->GetTopMargin());
    EXPECT_EQ(page1->GetRightMargin(), fresh->GetRightMargin());
    EXPECT_EQ(page1->GetBottomMargin(), fresh->GetBottomMargin());
    EXPECT_EQ(page1->GetPaperSize(), fresh->GetPaperSize());
    // Guards the comparisons above: if the default margin were 0, a page that never got its
    // defaults could pass them.
    EXPECT_NE(fresh->GetLeftMargin(), 0);
}

// A damaged file, opened from the dialog or the recent files, is told once: the load's
// errors, not "cannot load" after them.
TEST_F(FileCommands, ADamagedFileIsToldOnceAndLeavesAnEmptyReport)
{
    const String name = dir.File("damaged.ru3");
    // Begins as XML but closes a with b, so it cannot be parsed. The unnamed stream is destroyed
    // at the end of the statement, which writes and closes the file before it is loaded.
    std::ofstream(name, std::ios::binary) << "<?xml version=\"1.0\"?><TrptReport><a></b></TrptReport>";
    // An empty name makes LoadFile ask through the dialog, while a given name is loaded directly;
    // the outcome has to be the same.
    for (bool fromDialog : {true, false}) {
        SCOPED_TRACE(fromDialog ? "dialog" : "recent");
        // The boxes add up over both rounds, so exactly one more than before means one message for
        // this load.
        const size_t before = MessageBoxes().size();
        AnswerNextDialog(mrOk);
        if (fromDialog) {
            dialogs.Next = name;
            commands->LoadFile("", true);
        } else {
            commands->LoadFile(name, true);
        }
        ASSERT_EQ(MessageBoxes().size(), before + 1);
        EXPECT_NE(MessageBoxes().back().text.find("Invalid file format"), String::npos) << MessageBoxes().back().text;
        EXPECT_FALSE(HasObject("Price"));
        ASSERT_EQ(report.GetPagesCount(), 2);
        EXPECT_EQ(report.GetPages(0)->GetName(), "Data");
        EXPECT_EQ(report.GetPages(1)->GetName(), "Page1");
    }
}

TEST_F(FileCommands, AFileThatCannotBeOpenedFromTheDialogLeavesAnEmptyReport)
{
    // A socket is a file that exists but cannot be opened for reading.
    const String name = dir.File("socket.ru3");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string native = dir.Native() + "/socket.ru3";
    // The path array is short and of fixed size. Copying one byte less than its size into the
    // zeroed structure keeps the end marker.
    std::strncpy(address.sun_path, native.c_str(), sizeof(address.sun_path) - 1);
    // Binding is what creates the file at that path.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    // The message has to appear even with silent mode on, and the mode has to be on again after
    // the load.
    report.GetEngineOptions()->SetSilentMode(true);
    dialogs.Next = name;
    AnswerNextDialog(mrOk);
    commands->LoadFile("", true);
    ::close(fd);

    ASSERT_FALSE(MessageBoxes().empty());
    EXPECT_NE(MessageBoxes().back().text.find("socket.ru3"), String::npos);
    EXPECT_FALSE(HasObject("Price"));
    EXPECT_EQ(report.GetPagesCount(), 2);
    EXPECT_TRUE(window->GetPage() != nullptr);
    // The engine's message mode comes back after the load.
    EXPECT_TRUE(report.GetEngineOptions()->GetSilentMode());
}

TEST_F(FileCommands, TheSaveQuestionDecidesWhetherOpenGoesOn)
{
    const String other = dir.File("other.ru3");
    SaveAs(other);
    // The file on disk still says Price while the report in memory now says Cost, so the name
    // found shows which of the two is loaded.
    report.FindObject("Price")->SetName("Cost");
    window->SetModified(true);
    const Integer undo = window->GetUndoBuffer()->UndoCount();

    // Cancel stops before anything happens: nothing is loaded, the changes stay marked and no undo
    // step is added.
    AnswerNextDialog(mrCancel);
    commands->LoadFile(other, true);
    EXPECT_TRUE(HasObject("Cost"));
    EXPECT_TRUE(window->GetModified());
    EXPECT_EQ(window->GetUndoBuffer()->UndoCount(), undo);

    // Yes, but the save is cancelled: the changes stay.
    report.SetFileName("");
    // The report has just lost its file name, so Yes has to ask for one, and the empty Next
    // cancels that dialog. Loading on regardless would lose the changes.
    dialogs.Next = "";
    AnswerNextDialog(mrYes);
    commands->LoadFile(other, true);
    EXPECT_TRUE(HasObject("Cost"));

    // No gives up the changes, and this time the load goes through: Price is back and the report
    // counts as unmodified.
    AnswerNextDialog(mrNo);
    commands->LoadFile(other, true);
    EXPECT_TRUE(HasObject("Price"));
    EXPECT_FALSE(window->GetModified());
}

} // namespace

// Common dialogs answered by a provider and through their own forms by the robot, and
// the message dialogs' buttons and results.
#include "platform/core/FileUtils.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace plat::test;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    PlatformScope platform;
    String dir;
    void SetUp() override
    {
        dir = IncludeTrailingPathDelimiter(GetTempPath()) + "stdctrls-dialogs-" + std::to_string(::getpid());
        ForceDirectories(dir + "/sub");
        for (const char* n : {"a.txt", "b.csv", "c.TXT"}) {
            FILE* f = std::fopen(plat::NativePath(dir + "/" + n).c_str(), "w");
            std::fclose(f);
        }
    }
    void TearDown() override
    {
        for (const char* n : {"a.txt", "b.csv", "c.TXT", "new.txt"}) DeleteFile(dir + "/" + n);
        RemoveDir(dir + "/sub");
        RemoveDir(dir);
        plat::SetCommonDialogProvider(nullptr);
    }
};

TEST_F(DialogsTest, AProviderAnswersEveryDialogWithoutAForm)
{
    std::vector<String> asked;
    plat::SetCommonDialogProvider([&](TCommonDialog* d) {
        asked.push_back(d->ClassName());
        if (auto* o = dynamic_cast<TOpenDialog*>(d)) {
            o->SetFileName("/tmp/x.csv");
            return true;
        }
        if (auto* c = dynamic_cast<TColorDialog*>(d)) c->SetColor(clRed);
        if (auto* f = dynamic_cast<TFindDialog*>(d)) f->SetFindText("needle");
        return dynamic_cast<TPrintDialog*>(d) == nullptr;
    });
    TOpenDialog open(nullptr);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.GetFileName(), "/tmp/x.csv");
    TSaveDialog save(nullptr);
    EXPECT_TRUE(save.Execute());
    TColorDialog color(nullptr);
    EXPECT_TRUE(color.Execute());
    EXPECT_EQ(color.GetColor(), clRed);
    TPrintDialog print(nullptr);
    EXPECT_FALSE(print.Execute());
    TFindDialog find(nullptr);
    String found;
    find.OnFind = [&](TObject*) { found = find.GetFindText(); };
    EXPECT_TRUE(find.Execute());
    EXPECT_EQ(found, "needle");
    EXPECT_TRUE(find.GetOptions().Contains(frFindNext));
    EXPECT_EQ(asked, (std::vector<String>{"TOpenDialog", "TSaveDialog", "TColorDialog", "TPrintDialog", "TFindDialog"}));
}

TEST_F(DialogsTest, OpenDialogFormListsFoldersAndFilteredFiles)
{
    TOpenDialog open(nullptr);
    open.SetInitialDir(dir);
    open.SetFilter("Text (*.txt)|*.txt|All files (*.*)|*.*");
    std::vector<String> listed;
    AnswerNextDialog([&](TCustomForm* form) {
        TListBox* list = nullptr;
        TEdit* name = nullptr;
        for (Integer i = 0; i < form->GetControlCount(); ++i) {
            if (auto* l = dynamic_cast<TListBox*>(form->GetControls(i))) list = l;
            if (auto* e = dynamic_cast<TEdit*>(form->GetControls(i)); e && !e->GetReadOnly()) name = e;
        }
        ASSERT_TRUE(list && name);
        for (Integer i = 0; i < list->GetItems()->GetCount(); ++i) listed.push_back(list->GetItems()->Get(i));
        name->SetText("c.TXT");
        form->SetModalResult(mrOk);
    });
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(listed, (std::vector<String>{"[..]", "[sub]", "a.txt", "c.TXT"}));
    EXPECT_EQ(open.GetFileName(), dir + "/c.TXT");
    EXPECT_EQ(open.GetFiles()->GetCount(), 1);

    AnswerNextDialog(mrCancel);
    EXPECT_FALSE(open.Execute());
}

TEST_F(DialogsTest, SaveDialogAddsTheDefaultExtensionAndAsksBeforeOverwriting)
{
    TSaveDialog save(nullptr);
    save.SetDefaultExt("txt");
    save.SetOptions({ofOverwritePrompt});
    EXPECT_EQ(save.CompleteFileName("new", dir), dir + "/new.txt");
    EXPECT_EQ(save.CompleteFileName("/abs/name.csv", dir), "/abs/name.csv");
    AnswerNextDialog(mrNo);     // the overwrite question
    EXPECT_FALSE(save.AcceptFileName(dir + "/a.txt"));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    AnswerNextDialog(mrYes);
    EXPECT_TRUE(save.AcceptFileName(dir + "/a.txt"));
    EXPECT_TRUE(save.AcceptFileName(dir + "/new.txt"));

    TOpenDialog open(nullptr);
    open.SetOptions({ofFileMustExist});
    AnswerNextDialog(mrOk);
    EXPECT_FALSE(open.AcceptFileName(dir + "/missing.txt"));
}

TEST_F(DialogsTest, MessageDlgButtonsAndResults)
{
    struct Case {
        TMsgDlgButtons buttons;
        TModalResult answer;
    };
    const Case cases[] = {
        {{mbYes, mbNo}, mrYes}, {{mbYes, mbNo}, mrNo}, {{mbOK, mbCancel}, mrCancel}, {{mbAbort, mbRetry, mbIgnore}, mrRetry}};
    for (const Case& c : cases) {
        AnswerNextDialog(c.answer);
        EXPECT_EQ(MessageDlg("Continue?", mtConfirmation, c.buttons, 0), c.answer);
    }
    EXPECT_EQ(Integer(mrYes), 6);
    EXPECT_EQ(Integer(mrNo), 7);
}

TEST_F(DialogsTest, FindDialogIsModelessAndFiresOnFind)
{
    TFindDialog find(nullptr);
    find.SetFindText("abc");
    find.SetOptions({frDown, frHideWholeWord});
    std::vector<String> found;
    find.OnFind = [&](TObject*) {
        found.push_back(find.GetFindText() + (find.GetOptions().Contains(frMatchCase) ? "/case" : ""));
    };
    EXPECT_TRUE(find.Execute());
    ASSERT_NE(find.GetForm(), nullptr);
    EXPECT_TRUE(find.GetForm()->GetVisible());
    TypeText("xyz");                      // the find box has the focus, its text selected
    PressKey(VK_RETURN);                  // Find Next is the default button
    PressKeys("Alt+C");                   // Match case
    PressKey(VK_RETURN);
    EXPECT_EQ(found, (std::vector<String>{"xyz", "xyz/case"}));
    PressKey(VK_ESCAPE);
    EXPECT_EQ(find.GetForm(), nullptr);
}

TEST(FilePatternTest, PatternsMatchWithoutCase)
{
    EXPECT_TRUE(plat::MatchesFilePattern("REPORT.TXT", "*.txt"));
    EXPECT_TRUE(plat::MatchesFilePattern("noext", "*.*"));
    EXPECT_TRUE(plat::MatchesFilePattern("data1.db", "data?.db"));
    EXPECT_FALSE(plat::MatchesFilePattern("data12.db", "data?.db"));
    EXPECT_FALSE(plat::MatchesFilePattern("a.csv", "*.txt"));
}

} // namespace

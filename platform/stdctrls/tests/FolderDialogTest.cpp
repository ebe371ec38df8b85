// The folder chooser: answered by a provider, and its own form walked by the robot through
// the folders of a temporary tree; a typed path that names no folder keeps it open.
#include "platform/core/FileUtils.h"
#include "platform/core/StringList.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

using namespace plat::test;

namespace {

// Tests the folder dialog both with an installed provider and with its own form. The fixture
// builds a small tree in a temporary directory. For the form, a test queues its answers first and
// then calls Execute, which runs them while the dialog is open; the answers find the form's list
// and edit by component name, act on them and set the modal result that ends that round.
template <class C>
C* FolderDialogPart(TCustomForm* Form, const char* Name)
{
    auto* control = dynamic_cast<C*>(Form->FindComponent(Name));
    EXPECT_TRUE(control) << Name;
    return control;
}

std::vector<String> FolderDialogListed(TListBox* List)
{
    std::vector<String> names;
    for (Integer i = 0; i < List->GetItems()->GetCount(); ++i) names.push_back(List->GetItems()->Get(i));
    return names;
}

// The centre of row Row of the list.
TPoint FolderDialogRow(TListBox* List, Integer Row)
{
    // With 16-pixel rows, row 2 gives 2 * 16 + 8 = 40. The list must be scrolled to its top for
    // this to hit the right row.
    return {20, Row * List->GetItemHeight() + List->GetItemHeight() / 2};
}

class FolderDialog : public testing::Test {
protected:
    // Folder b is made before a, so a listing in creation order would show. Saving an empty string
    // list creates file.txt, which the form must leave out.
    FolderDialog()
    {
        ForceDirectories(dir.File("b/inner"));
        ForceDirectories(dir.File("a"));
        TStringList().SaveToFile(dir.File("file.txt"));
    }
    // The provider is global and its lambda refers to locals of the test, so it must not outlive
    // the test.
    ~FolderDialog() override { plat::SetCommonDialogProvider(nullptr); }

    PlatformScope platform;
    TempDir dir{"folder-dialog"};
};

} // namespace

TEST_F(FolderDialog, AProviderAnswersWithTheFolder)
{
    TFolderDialog dialog(nullptr);
    dialog.SetDirectory("/start");
    String seen;
    plat::SetCommonDialogProvider([&](TCommonDialog* Dialog) {
        auto* folders = dynamic_cast<TFolderDialog*>(Dialog);
        // Returning false declines a dialog of another kind; returning true becomes the result of
        // Execute.
        if (!folders) return false;
        seen = folders->GetDirectory();
        folders->SetDirectory(dir.Path());
        return true;
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(seen, "/start");
    EXPECT_EQ(dialog.GetDirectory(), dir.Path());
}

TEST_F(FolderDialog, TheFormListsFoldersOnlyAndWalksDownAndUp)
{
    TFolderDialog dialog(nullptr);
    // The trailing slash must be gone when the path appears in the edit.
    dialog.SetDirectory(dir.Path() + "/");
    dialog.SetTitle("Select folder");
    AnswerNextDialog([&](TCustomForm* Form) {
        EXPECT_EQ(Form->GetCaption(), "Select folder");
        auto* list = FolderDialogPart<TListBox>(Form, "FolderList");
        auto* path = FolderDialogPart<TEdit>(Form, "FolderEdit");
        ASSERT_TRUE(list && path);
        EXPECT_EQ(path->GetText(), dir.Path());
        EXPECT_EQ(FolderDialogListed(list), (std::vector<String>{"..", "a", "b"}));

        DoubleClick(list, FolderDialogRow(list, 2));   // into b
        EXPECT_EQ(path->GetText(), dir.File("b"));
        EXPECT_EQ(FolderDialogListed(list), (std::vector<String>{"..", "inner"}));
        DoubleClick(list, FolderDialogRow(list, 0));   // back up
        EXPECT_EQ(FolderDialogListed(list), (std::vector<String>{"..", "a", "b"}));

        // A single click changes the path but not the listing, and the path is what the dialog
        // returns.
        Click(list, FolderDialogRow(list, 1));   // a chosen, not entered
        EXPECT_EQ(path->GetText(), dir.File("a"));
        EXPECT_EQ(FolderDialogListed(list), (std::vector<String>{"..", "a", "b"}));
        Form->SetModalResult(mrOk);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetDirectory(), dir.File("a"));
    EXPECT_EQ(PendingAnswers(), 0);
}

TEST_F(FolderDialog, APathThatIsNoFolderKeepsTheFormOpenAndCancelChangesNothing)
{
    TFolderDialog dialog(nullptr);
    dialog.SetDirectory(dir.Path());
    Integer shown = 0;
    // One path does not exist, the other names a real file. Each round queues two answers, one for
    // the form and one for the warning that follows it.
    for (const char* typed : {"/no/such/folder", "file.txt"}) {
        // The typed text is captured by value because the lambda runs in Execute, after this loop
        // has ended.
        AnswerNextDialog([&, typed](TCustomForm* Form) {
            ++shown;
            FolderDialogPart<TEdit>(Form, "FolderEdit")->SetText(String(typed)[0] == '/' ? String(typed) : dir.File(typed));
            Form->SetModalResult(mrOk);
        });
        AnswerNextDialog(mrOk);   // the warning
    }
    AnswerNextDialog([&](TCustomForm* Form) {
        ++shown;
        Form->SetModalResult(mrCancel);
    });
    // The form is answered three times, twice refused and once cancelled, with two warnings
    // between. Cancelling keeps the directory set at the start.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(shown, 3);
    ASSERT_EQ(MessageBoxes().size(), 2u);
    EXPECT_NE(MessageBoxes()[0].text.find("/no/such/folder"), String::npos);
    EXPECT_EQ(dialog.GetDirectory(), dir.Path());
}

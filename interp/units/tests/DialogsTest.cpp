// The script unit Dialogs: option sets, the common dialogs answered by a provider, the
// modeless find and replace dialogs, and the message and input routines answered by
// the test robot.
#include "UnitTesting.h"

#include "platform/core/FileUtils.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/testing/TestRobot.h"

#include <fstream>

namespace {

// Scripts run through the base fixture's Logged, Raised and ExpectRaised, while C++ code answers
// the modal dialogs they open: common dialogs through a provider that a test installs, message and
// input boxes through answers queued with the robot. Either must be in place before the script
// starts, because the script waits inside a modal dialog until it is answered.
class DialogsUnit : public ScriptUnitTest {
protected:
    // GoogleTest calls this after the test body, even when an ASSERT ended it early, so the reset
    // belongs here and not at the end of a test.
    void TearDown() override
    {
        // The provider is set through a free function and so outlives the fixture. The one
        // installed below captures a local of its test by reference; left in place, it would write
        // to a dead vector when a later test opened a dialog.
        plat::SetCommonDialogProvider(nullptr);
        ScriptUnitTest::TearDown();
    }
    // Answers the next input dialog by typing Text and confirming.
    static void AnswerInput(const String& Text)
    {
        // The handler runs later, when the dialog opens, and by then AnswerInput has returned.
        // Text must therefore be captured by value. The text goes in before the modal result,
        // which ends the dialog.
        plat::test::AnswerNextDialog([Text](TCustomForm* form) {
            plat::DialogEdit(form)->SetText(Text);
            form->SetModalResult(mrOk);
        });
    }

    // GoogleTest builds a new fixture for each test, so the platform is set up before the body and
    // taken down after TearDown has run.
    plat::test::PlatformScope platform_;
};

// The numbers are positions counted from zero for the option and button constants, but modal
// results have their own numbering: mbHelp and mrYesToAll both show 10 without being related.
TEST_F(DialogsUnit, Constants)
{
    ExpectShown({
        {"ofHideReadOnly", "Integer:2"}, {"ofFileMustExist", "Integer:9"}, {"ofNoDereferenceLinks", "Integer:17"},
        {"fsComboBox", "Integer:1"},     {"cdAnyColor", "Integer:4"},      {"fdApplyButton", "Integer:15"},
        {"fdBoth", "Integer:2"},         {"prPageNums", "Integer:2"},      {"poDisablePrintToFile", "Integer:5"},
        {"frShowHelp", "Integer:12"},    {"mtCustom", "Integer:4"},        {"mbHelp", "Integer:10"},
        {"mrNo", "Integer:7"},           {"mrYesToAll", "Integer:10"},
    });
}

// Options are sets of the option constants, as wide as the dialog's options.
TEST_F(DialogsUnit, OptionSets)
{
    // A second assignment replaces the set: [2,9] becomes [6], not [2,6,9]. Numbers too high for a
    // set are dropped without an error, so 20 vanishes from the font options and 9 from the print
    // options. Elements print in ascending order, hence [5,10] although frReplaceAll (10) is
    // written before frMatchCase (5). R is declared as TFindDialog, yet ClassName gives the class
    // of the object it holds.
    EXPECT_EQ(Logged("var O: TOpenDialog; F: TFontDialog; P: TPrintDialog; R: TFindDialog; begin O := TOpenDialog.Create(nil);\n"
                     "O.Options := [ofHideReadOnly, ofFileMustExist]; Log(O.Options); O.Options := [ofAllowMultiSelect];\n"
                     "Log(O.Options); F := TFontDialog.Create(nil); F.Options := [fdEffects, fdApplyButton, 20];\n"
                     "Log(F.Options); P := TPrintDialog.Create(nil); P.Options := [poWarning, 9];\n"
                     "P.PrintRange := prPageNums; Log(P.Options, P.PrintRange); R := TReplaceDialog.Create(nil);\n"
                     "R.Options := [frReplaceAll, frMatchCase]; Log(R.Options, R.ClassName);\n"
                     "O.Free; F.Free; P.Free; R.Free end."),
              (Lines{"Set:[2,9]", "Set:[6]", "Set:[2,15]", "Set:[3]", "Integer:2", "Set:[5,10]",
                     "String:TReplaceDialog"}));
    // A published option set keeps as many bits as the dialog's options hold.
    EXPECT_EQ(Logged("var O: TOpenDialog; R: TFindDialog; begin O := TOpenDialog.Create(nil); R := TFindDialog.Create(nil);\n"
                     "O.Options := [ofReadOnly, 31]; R.Options := [frDown, frShowHelp, 17]; Log(O.Options, R.Options);\n"
                     "O.Free; R.Free end."),
              (Lines{"Set:[0,31]", "Set:[0,12]"}));
}

// The common dialogs: each class makes its own dialog, Execute shows it (a provider
// answers here), the results come back in their properties.
TEST_F(DialogsUnit, CommonDialogsAnswerThroughTheirProperties)
{
    // Collects the class names in the order the dialogs ask; declared before the provider, which
    // holds a reference to it.
    Lines asked;
    // Called once for each Execute below. It fills in the results the way a user would, and its
    // return value becomes what Execute returns.
    plat::SetCommonDialogProvider([&](TCommonDialog* d) {
        asked.push_back(d->ClassName());
        if (auto* o = dynamic_cast<TOpenDialog*>(d)) {
            o->SetFileName("/tmp/a.txt");
            o->GetFiles()->Add("/tmp/a.txt");
        }
        if (auto* c = dynamic_cast<TColorDialog*>(d))
            c->SetColor(clRed);
        if (auto* p = dynamic_cast<TPrintDialog*>(d))
            p->SetCopies(3);
        // The font dialog alone is refused, which covers a cancelled dialog: Execute gives False
        // and MaxFontSize still reads 20 afterwards.
        return !dynamic_cast<TFontDialog*>(d);
    });
    // L is freed straight after the assignment and CustomColors still counts 1, so the property
    // copies the list and does not keep the script's object. The Files count of 1 and the 3 copies
    // come from the provider; clRed reads back as 255.
    EXPECT_EQ(Logged("var O: TOpenDialog; S: TSaveDialog; C: TColorDialog; F: TFontDialog; P: TPrintDialog; L: TStringList;\n"
                     "begin O := TOpenDialog.Create(nil); O.Filter := 'Text|*.txt'; Log(O.Execute, O.FileName, O.Files.Count);\n"
                     "S := TSaveDialog.Create(nil); Log(S.Execute, S.ClassName); C := TColorDialog.Create(nil);\n"
                     "L := TStringList.Create; L.Add('ColorA=FFFFFF'); C.CustomColors := L; L.Free;\n"
                     "Log(C.Execute, C.Color, C.CustomColors.Count); F := TFontDialog.Create(nil); F.MaxFontSize := 20;\n"
                     "Log(F.Execute, F.MaxFontSize, F.Font.ClassName); P := TPrintDialog.Create(nil);\n"
                     "Log(P.Execute, P.Copies, P.Collate, P.Handle, P.HelpContext);\n"
                     "O.Free; S.Free; C.Free; F.Free; P.Free end."),
              (Lines{"Boolean:True", "String:/tmp/a.txt", "Integer:1", "Boolean:True", "String:TSaveDialog",
                     "Boolean:True", "Integer:255", "Integer:1", "Boolean:False", "Integer:20", "String:TFont",
                     "Boolean:True", "Integer:3", "Boolean:False", "Integer:0", "Integer:0"}));
    // The save dialog must arrive as TSaveDialog, so each script class has to create its own
    // native class and not a shared base.
    EXPECT_EQ(asked, (Lines{"TOpenDialog", "TSaveDialog", "TColorDialog", "TFontDialog", "TPrintDialog"}));
    // Pairs a script with the error it must end in; a text starting with "program" is a whole
    // program, the rest are single calls. Writing a property that can only be read is reported as
    // an undeclared identifier, not as a special error. The finally blocks free the dialog
    // although the assignment fails. TCommonDialog offers no constructor to scripts, and an
    // integer is not accepted as an owner.
    ExpectRaised({
        {"program P; var O: TOpenDialog; begin O := TOpenDialog.Create(nil); try O.Files := nil finally O.Free end end.",
         "104: Undeclared Identifier 'Files'"},
        {"program P; var O: TOpenDialog; begin O := TOpenDialog.Create(nil); try O.Handle := 0 finally O.Free end end.",
         "104: Undeclared Identifier 'Handle'"},
        {"program P; var O: TOpenDialog; begin O := TOpenDialog.Create(nil); try O.FileEditStyle := 2\n"
         "finally O.Free end end.",
         "ERangeError: TFileEditStyle has the values 0 to 1, not 2"},
        {"program P; var O: TOpenDialog; begin O := TOpenDialog.Create(nil); try O.HistoryList := O\n"
         "finally O.Free end end.",
         "EInvalidCast: Invalid class typecast"},
        {"program P; var C: TColorDialog; begin C := TColorDialog.Create(nil); try C.CustomColors := nil\n"
         "finally C.Free end end.",
         "EConvertError: Cannot assign a nil to a TStringList"},
        {"program P; var F: TFontDialog; L: TStringList; begin F := TFontDialog.Create(nil); L := TStringList.Create;\n"
         "try F.Font := L finally F.Free; L.Free end end.",
         "EConvertError: Cannot assign a TStringList to a TFont"},
        {"TCommonDialog.Create(nil)", "104: Undeclared Identifier 'Create'"},
        {"TOpenDialog.Create(Integer(Application))",
         "53: Type mistmatch"},
    });
}

// The open dialog's file name box style and history, and the font dialog's device (a
// published property: read as a 32-bit integer on instances).
TEST_F(DialogsUnit, FileNameBoxHistoryAndFontDevice)
{
    // FileEditStyle shows as a Byte, while Device shows as an Integer. HistoryList copies its
    // source like CustomColors above: L is already freed when Strings[1], the second entry, is
    // read.
    EXPECT_EQ(Logged("var O: TOpenDialog; F: TFontDialog; L: TStringList; begin O := TOpenDialog.Create(nil);\n"
                     "Log(O.FileEditStyle, O.HistoryList.Count); O.FileEditStyle := fsComboBox;\n"
                     "L := TStringList.Create; L.Add('a.txt'); L.Add('b.txt'); O.HistoryList := L; L.Free;\n"
                     "Log(O.FileEditStyle, O.HistoryList.Count, O.HistoryList.Strings[1]);\n"
                     "F := TFontDialog.Create(nil); Log(F.Device); F.Device := fdBoth; Log(F.Device);\n"
                     "O.Free; F.Free end."),
              (Lines{"Byte:0", "Integer:0", "Byte:1", "Integer:2", "String:b.txt", "Integer:0", "Integer:2"}));
}

// The find and replace dialogs stay on screen after Execute: their window, position and
// texts are there until they close.
TEST_F(DialogsUnit, FindAndReplaceDialogsStayOnScreen)
{
    // The arguments of Log are evaluated from left to right, so the first Handle is read before
    // Execute (0) and the last one after it. Setting Left to 50 moves Position from (30,40) to
    // (50,40). P is a copy of the record, so P.X := 0 leaves the dialog where it is. Closing drops
    // the window but keeps the texts.
    EXPECT_EQ(Logged("var R: TReplaceDialog; P: TPoint; begin R := TReplaceDialog.Create(nil);\n"
                     "R.FindText := 'a'; R.ReplaceText := 'b'; Log(R.Handle, R.Execute, R.Handle <> 0);\n"
                     "R.Position := Point(30, 40); R.Left := 50; P := R.Position; P.X := 0; Log(R.Position, R.Top);\n"
                     "R.CloseDialog; Log(R.Handle, R.ReplaceText); R.Free end."),
              (Lines{"Integer:0", "Boolean:True", "Boolean:True", "Record:TPoint(50,40)", "Integer:40", "Integer:0",
                     "String:b"}));
    EXPECT_EQ(Raised("program P; var F: TFindDialog; begin F := TFindDialog.Create(nil); try F.Position := 3\n"
                     "finally F.Free end end."),
              "109: Record, object or class type required");
}

// MessageDlgPosHelp's Help button shows the page of the help context in the help file
// the script names.
TEST_F(DialogsUnit, MessageDlgPosHelpShowsItsOwnHelpFile)
{
    // No Till.chm is created, only a folder Till beside that name. The page is found from the file
    // name without its extension plus the context number: Till.chm with context 7 gives
    // Till/7.htm.
    plat::test::TempDir dir("dialogs-help");
    ForceDirectories(dir.File("Till"));
    std::ofstream(plat::NativePath(dir.File("Till/7.htm"))) << "<html></html>\n";
    // The Help button carries mrNone because pressing it must not close the box. That is how it is
    // told from OK here; after the click the handler still has to set mrOk, or the box would stay
    // open.
    plat::test::AnswerNextDialog([](TCustomForm* box) {
        for (const plat::DialogButtonInfo& b : plat::DialogButtons(box))
            if (b.result == mrNone) plat::test::Click(b.control);
        box->SetModalResult(mrOk);
    });
    EXPECT_EQ(Logged("begin Log(MessageDlgPosHelp('Sold out', mtInformation, [mbOK, mbHelp], 7, -1, -1, '" +
                     dir.File("Till.chm") + "')) end."),
              Lines{"Integer:1"});
    // One click must show one page. The count is asserted because the next line indexes the list.
    const auto shown = plat::test::Recorded("help");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, dir.File("Till/7.htm"));
}

// Message dialogs return the modal result of the button the user chose; the robot
// answers them.
TEST_F(DialogsUnit, MessageDialogsAndInput)
{
    // Answers are used up in the order the boxes open: mrYes for MessageDlg (6), mrNo for
    // MessageDlgPosHelp (7), then one mrOk for each of the three ShowMessage calls. Adding a box
    // to the script needs another answer at the matching place.
    plat::test::AnswerNextDialog(mrYes);
    plat::test::AnswerNextDialog(mrNo);
    plat::test::AnswerNextDialog(mrOk);
    plat::test::AnswerNextDialog(mrOk);
    plat::test::AnswerNextDialog(mrOk);
    EXPECT_EQ(Logged("begin Log(MessageDlg('Save?', mtConfirmation, [mbYes, mbNo], 0),\n"
                     "MessageDlgPosHelp('Save?', mtConfirmation, [mbYes, mbNo, mbCancel], 0, 10, 20, 'till.hlp'));\n"
                     "ShowMessageFmt('%d items', [3]); ShowMessage('done'); ShowMessagePos('here', 5, 5) end."),
              (Lines{"Integer:6", "Integer:7"}));
    // The robot keeps the boxes in the order shown, so the indexes match the order of the calls;
    // boxes[1] is the one with three buttons.
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 5u);
    // The captions are the Chinese ones for Yes and No, with the access key in brackets; the next
    // box adds Cancel.
    EXPECT_EQ(boxes[0].buttons, (std::vector<String>{"是(Y)", "否(N)"}));
    EXPECT_EQ(boxes[1].buttons, (std::vector<String>{"是(Y)", "否(N)", "取消"}));
    EXPECT_EQ(boxes[2].text, "3 items");
    EXPECT_EQ(boxes[3].text, "done");

    // Input: cancelled, the default or the text as it was; confirmed, what was typed,
    // as a text whatever the variable held before.
    plat::test::AnswerNextDialog(mrCancel);
    // This second cancel meets the first InputQuery, which returns False and leaves S at 'kept';
    // the one before it meets InputBox, which falls back to its default text.
    plat::test::AnswerNextDialog(mrCancel);
    AnswerInput("typed");
    AnswerInput("12");
    // S appears after InputQuery in the same Log call, so the value shown is the one the query
    // left behind. V starts as the integer 5 and ends as the string "12", not as a number.
    EXPECT_EQ(Logged("var S: string; V: Variant; begin S := 'kept'; V := 5;\n"
                     "Log(InputBox('Caption', 'Prompt', 'default'), InputQuery('Caption', 'Prompt', S), S);\n"
                     "Log(InputQuery('Caption', 'Prompt', S), S, InputQuery('Caption', 'Prompt', V), V) end."),
              (Lines{"String:default", "Boolean:False", "String:kept", "Boolean:True", "String:typed", "Boolean:True",
                     "String:12"}));

    // The box is only built, not shown, so no answer is queued for it and the script has to free
    // it. Its caption is the Chinese word for a warning, chosen by mtWarning.
    EXPECT_EQ(Logged("var F: TObject; begin F := CreateMessageDialog('Sure?', mtWarning, [mbOK]);\n"
                     "Log(TControl(F).Visible, TControl(F).Caption); F.Free end."),
              (Lines{"Boolean:False", "String:警告"}));
    // The dialog type is checked against 0 to 4 before a box opens, so these calls need no answer
    // from the robot. A text given for %d fails as a type mismatch.
    ExpectRaised({
        {"MessageDlg('x', 9, [mbOK], 0)", "ERangeError: TMsgDlgType has the values 0 to 4, not 9"},
        {"ShowMessageFmt('%d', ['x'])", "53: Type mistmatch"},
        {"InputQuery('a', 'b')", "182: Not enough parameters"},
    });
}

} // namespace

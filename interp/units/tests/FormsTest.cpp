// The script unit Forms: forms made and shown by scripts, data modules, the screen and
// the application, the form routines, and the close, idle and exception bridges, on the
// headless back end with the robot answering modal forms.
#include "UnitTesting.h"

#include "interp/Errors.h"
#include "platform/core/FileUtils.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Icon.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/testmain/TempDir.h"
#include "platform/ui/testing/TestRobot.h"

#include <fstream>

namespace {

// Scripts act on the real Application and Screen objects, and the tests then look at the same
// objects from C++. State therefore passes both ways: a script sets handlers that C++ calls, and
// C++ exposes objects that a script reads.
class FormsUnit : public ScriptUnitTest {
protected:
    // Made anew for each test. Checks such as a MainForm of nil at the start or a FormCount of 2
    // only hold when no forms are left from an earlier test.
    plat::test::PlatformScope platform_;
};

// Some of these values come back in later tests as plain numbers: caFree is 2, wsMaximized is 2.
TEST_F(FormsUnit, Constants)
{
    ExpectShown({
        {"sbVertical", "Integer:1"},   {"bsSizeToolWin", "Integer:5"}, {"wsMaximized", "Integer:2"},
        {"fsStayOnTop", "Integer:3"},  {"biHelp", "Integer:3"},        {"poScreenCenter", "Integer:4"},
        {"poPrintToFit", "Integer:2"}, {"saMaximize", "Integer:3"},    {"tbVertical", "Integer:1"},
        {"caFree", "Integer:2"},       {"caMinimize", "Integer:3"},    {"fsActivated", "Integer:5"},
        {"tmHide", "Integer:1"},
    });
}

// CreateForm makes a component of the class given and hands it back through its
// variable; the first form becomes the main form.
TEST_F(FormsUnit, CreateFormByClass)
{
    // MainForm is nil until the first CreateForm, and the second form does not replace it. The
    // data module has a count of its own: two forms and one module, not three forms. Indexed
    // properties also take round brackets, as in DataModules(0).
    EXPECT_EQ(Logged("var F, G, D: TObject; begin Log(Application.MainForm); Application.CreateForm(TForm, F);\n"
                     "Application.CreateForm(TForm, G); Application.CreateForm(TDataModule, D);\n"
                     "Log(F.ClassName, Application.MainForm = F, TForm(G).Owner = Application, Screen.FormCount,\n"
                     "Screen.DataModuleCount, Screen.DataModules(0) = D, D.ClassName) end."),
              (Lines{"Object:nil", "String:TForm", "Boolean:True", "Boolean:True", "Integer:2", "Integer:1",
                     "Boolean:True", "String:TDataModule"}));
    // TList is not a component, so the call raises before it touches the variable, and X is still
    // nil afterwards.
    EXPECT_EQ(Logged("var X: TObject; begin X := nil; try Application.CreateForm(TList, X) except Log(ExceptObject.Message) end;\n"
                     "Log(X) end."),
              (Lines{"String:Application.CreateForm makes components, not TList", "Object:nil"}));
    // With a nil owner nobody else frees F, so the script does; D belongs to the application. A
    // new data module is added at the end of the screen's list, hence the index DataModuleCount -
    // 1.
    EXPECT_EQ(Logged("var F: TForm; D: TDataModule; begin F := TForm.CreateNew(nil); D := TDataModule.CreateNew(Application);\n"
                     "Log(F.Owner, D.Owner = Application, Screen.DataModules(Screen.DataModuleCount - 1) = D); F.Free end."),
              (Lines{"Object:nil", "Boolean:True", "Boolean:True"}));
}

// Follows one form through modal showing, plain showing, maximizing and hiding, and checks how the
// screen's lists see it while it is visible.
TEST_F(FormsUnit, FormsShowAndCloseAsScriptsSay)
{
    // Must be queued before the script runs, as ShowModal does not return until the form is
    // answered. mrOk is the 1 that both ShowModal and ModalResult give.
    plat::test::AnswerNextDialog(mrOk);
    // Active is False after the modal round and True once Show has run. GetFormImage hands over a
    // bitmap as wide as the client area, and the script has to free it. CloseQuery gives True
    // because no handler objects.
    EXPECT_EQ(Logged("var F: TForm; B: TObject; begin F := TForm.Create(Application); F.SetBounds(0, 0, 200, 100);\n"
                     "Log(F.ShowModal, F.ModalResult, F.WindowState, F.KeyPreview, F.Active); F.Show;\n"
                     "Log(F.Visible, F.Active, Screen.ActiveForm = F, Screen.CustomForms(0) = F, Screen.Forms[0] = F);\n"
                     "B := F.GetFormImage; Log(B.ClassName, TBitmap(B).Width = F.ClientWidth, F.Canvas.ClassName); B.Free;\n"
                     "F.WindowState := wsMaximized; Log(F.WindowState); F.Hide; Log(F.Visible, F.CloseQuery) end."),
              (Lines{"Integer:1", "Integer:1", "Integer:0", "Boolean:False", "Boolean:False", "Boolean:True",
                     "Boolean:True", "Boolean:True", "Boolean:True", "Boolean:True", "String:TBitmap",
                     "Boolean:True", "String:TControlCanvas", "Integer:2", "Boolean:False", "Boolean:True"}));
    // Active can be read but not written, so the assignment finds no such identifier. A published
    // property such as WindowState reports a bare range check error, without the list of allowed
    // values that other properties give.
    ExpectRaised({
        {"program P; var F: TForm; begin F := TForm.Create(Application); F.Active := True end.",
         "104: Undeclared Identifier 'Active'"},
        {"program P; var F: TForm; begin F := TForm.Create(Application); F.WindowState := 3 end.",
         "ERangeError: Range check error"},   // published
    });
}

// Close handlers: Action comes back as one of the close actions, CanClose and Done as
// Booleans, only when the routine declares them var.
TEST_F(FormsUnit, CloseIdleAndExceptionBridges)
{
    // This run only declares the routines and assigns them; nothing is logged yet. The handlers
    // must stay callable after the script has ended, since the C++ code below fires them. The form
    // gets a name so that it can be found again.
    Logged("procedure Closing(Sender: TObject; var Action: TCloseAction); begin Log(Action); Action := caFree end;\n"
           "procedure Asking(Sender: TObject; var CanClose: Boolean); begin Log(CanClose); CanClose := False end;\n"
           "procedure Idle(Sender: TObject; var Done: Boolean); begin Log(Sender = Application, Done); Done := False end;\n"
           "procedure Failed(Sender: TObject; E: TObject); begin Log(Sender, E.ClassName, E.Message, ExceptObject = E) end;\n"
           "var F: TForm; begin F := TForm.Create(Application); F.Name := 'Shop'; F.OnClose := Closing;\n"
           "F.OnCloseQuery := Asking; Application.OnIdle := Idle; Application.OnException := Failed end.");
    // The search covers the components owned by Application, which is why the script passed it as
    // the owner. The assert guards the calls through the pointer below.
    auto* form = dynamic_cast<TForm*>(Application->FindComponent("Shop"));
    ASSERT_NE(form, nullptr);
    // Starts at a value other than the one the handler sets, so a result of caFree can only come
    // from the script. The handler logs this starting value as Byte:1.
    TCloseAction action = caHide;
    form->OnClose(form, action);
    EXPECT_EQ(action, caFree);
    bool canClose = true;
    form->OnCloseQuery(form, canClose);
    EXPECT_FALSE(canClose);
    bool done = true;
    Application->OnIdle(Application, done);
    EXPECT_FALSE(done);
    try {
        // HandleException works on the exception being handled at that moment, so it has to be
        // called inside the catch block.
        throw EConvertError("'x' is no number");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    // One entry from Closing, one from Asking, two from Idle and four from Failed. The nil is the
    // sender passed as nullptr, and the last True shows that ExceptObject is the same object as
    // the E given to the handler.
    EXPECT_EQ(logged_, (Lines{"Byte:1", "Boolean:True", "Boolean:True", "Boolean:True", "Object:nil",
                              "String:EConvertError", "String:'x' is no number", "Boolean:True"}));

    // A form whose close query refuses stays open; without var nothing comes back.
    form->Show();
    // Close asks the script's Asking routine first, which sets CanClose to False, so OnClose is
    // not reached and the form stays visible.
    form->Close();
    EXPECT_TRUE(form->GetVisible());
    // The same handlers with var left out: the assignments change only the routine's own copy of
    // the parameter. The form is looked up by name because F belonged to the earlier script.
    Logged("procedure Closing(Sender: TObject; Action: TCloseAction); begin Action := caFree end;\n"
           "procedure Idle(Sender: TObject; Done: Boolean); begin Done := False end;\n"
           "begin TForm(Application.FindComponent('Shop')).OnClose := Closing; Application.OnIdle := Idle end.");
    // Reset, because the first handler left caFree here and an unchanged value could not be told
    // from a returned one.
    action = caHide;
    form->OnClose(form, action);
    EXPECT_EQ(action, caHide);
    done = true;
    Application->OnIdle(Application, done);
    EXPECT_TRUE(done);

    // 9 lies outside the close actions, which end at caMinimize (3). The script itself runs
    // without an error; the value is checked only on its way back to C++.
    Logged("procedure Closing(Sender: TObject; var Action: TCloseAction); begin Action := 9 end;\n"
           "begin TForm(Application.FindComponent('Shop')).OnClose := Closing end.");
    action = caHide;
    // The range error leaves through the event call and reaches the C++ caller.
    EXPECT_THROW(form->OnClose(form, action), ERangeError);
    // The check comes before the write, so a refused value leaves the caller's variable as it was.
    EXPECT_EQ(action, caHide);
}

// A routine assigned to the hint-showing event is refused at the assignment (the hint
// record has no script form), where the script can handle the error; the application's
// event stays empty, so showing a hint brings no error box.
TEST_F(FormsUnit, HintShowingHandlersAreRefusedWhenAssigned)
{
    // Shared by both scripts below. The routine would log 1 if it ever ran, and that 1 must not
    // turn up.
    const String showing = "procedure Showing(var HintStr: string; var CanShow: Boolean; var HintInfo: Integer);\n"
                           "begin Log(1) end;\n";
    // Not caught by the script, the refusal ends the program with an error that names the event's
    // type.
    EXPECT_EQ(Raised("program P; " + showing + "begin Application.OnShowHint := Showing end."),
              "57: Event 'TShowHintEvent' not registered");
    // The error is raised by the assignment itself, so the except part logs 0 and the script
    // carries on to log 2.
    EXPECT_EQ(Logged(showing + "begin try Application.OnShowHint := Showing except Log(0) end; Log(2) end."),
              (Lines{"Integer:0", "Integer:2"}));
    // A handler left half assigned would be called for the hint shown below.
    EXPECT_FALSE(Application->OnShowHint);

    // The form needs a hint text, ShowHint and the mouse over it before the application brings up
    // a hint window; Advance then lets enough time pass for the hint to appear.
    auto* form = new TForm(Application);
    form->SetBounds(100, 100, 200, 100);
    form->SetHint("Total");
    form->SetShowHint(true);
    form->Show();
    plat::test::MoveTo(form);
    plat::test::Advance(2000);
    THintWindow* hint = Application->GetHintWindow();
    // HandleAllocated is asked before GetHandle because GetHandle creates a window when there is
    // none, which would hide the fact that no hint was shown.
    EXPECT_TRUE(hint && hint->HandleAllocated() && IsWindowVisible(hint->GetHandle()));
    // An exception from a hint handler would end up in the application's error box, so an empty
    // list shows that none was raised.
    EXPECT_TRUE(plat::test::MessageBoxes().empty());
}

// Members kept for the form's and the application's user read back what was written; an
// active embedded control is forgotten when it goes.
TEST_F(FormsUnit, DropTargetActiveOleControlAndDialogHandleKeepWhatIsWritten)
{
    // B has a parent but no owner, and the script frees it while F still refers to it as the
    // active control. ActiveOleControl must then read nil and not point to the freed object.
    // DialogHandle is a plain stored number that nobody clears, so the script sets it back to 0
    // before F goes.
    EXPECT_EQ(Logged("var F: TForm; B: TScrollBox; begin F := TForm.Create(Application);\n"
                     "Log(F.DropTarget, F.ActiveOleControl, Application.DialogHandle); B := TScrollBox.Create(nil);\n"
                     "B.Parent := F; F.DropTarget := True; F.ActiveOleControl := B; Application.DialogHandle := F.Handle;\n"
                     "Log(F.DropTarget, F.ActiveOleControl = B, Application.DialogHandle = F.Handle); B.Free;\n"
                     "Log(F.ActiveOleControl); Application.DialogHandle := 0; Log(Application.DialogHandle); F.Free end."),
              (Lines{"Boolean:False", "Object:nil", "Integer:0", "Boolean:True", "Boolean:True", "Boolean:True",
                     "Object:nil", "Integer:0"}));
}

// A scroll bar's Margin and Increment are 16-bit; a scroll box has a single border or none.
TEST_F(FormsUnit, ScrollBarsAndScrollBoxesKeepTheirWidths)
{
    // Values are cut to their low 16 bits without an error: 70000 - 65536 = 4464, and -1 becomes
    // 65535. BorderStyle is checked instead: 2 raises an ERangeError and the old value 0 stays.
    EXPECT_EQ(Logged("var B: TScrollBox; begin B := TScrollBox.Create(nil); B.HorzScrollBar.Margin := 70000;\n"
                     "Log(B.HorzScrollBar.Margin); B.HorzScrollBar.Margin := -1; Log(B.HorzScrollBar.Margin);\n"
                     "B.HorzScrollBar.Increment := 70000; Log(B.HorzScrollBar.Increment); B.HorzScrollBar.Increment := 8;\n"
                     "Log(B.HorzScrollBar.Increment); B.BorderStyle := 0; Log(B.BorderStyle);\n"
                     "try B.BorderStyle := 2 except on E: Exception do Log(E.ClassName) end; Log(B.BorderStyle); B.Free end."),
              (Lines{"Integer:4464", "Integer:65535", "Integer:4464", "Integer:8", "Integer:0", "String:ERangeError",
                     "Integer:0"}));
}

// Changes made by the script must reach the screen object that C++ code uses, and members that can
// only be read must refuse a write.
TEST_F(FormsUnit, TheScreen)
{
    // The cursor handle is taken before the script runs and compared afterwards with slot 5;
    // crHourGlass is the -11 used in the script.
    const HCURSOR hourGlass = Screen->GetCursors(crHourGlass);
    // Slot 5 is given the hourglass and then compared with cursor 0 as well, so a slot that merely
    // fell back to the default would fail. The cursor is set back to 0 before the script ends.
    // 1024 by 768 at 96 pixels per inch is the size of the headless screen.
    EXPECT_EQ(Logged("begin Log(Screen.Width, Screen.Height, Screen.PixelsPerInch, Screen.Fonts.Count > 0);\n"
                     "Screen.Cursors(5) := Screen.Cursors(-11); Log(Screen.Cursors(5) = Screen.Cursors(-11),\n"
                     "Screen.Cursors(5) <> Screen.Cursors(0)); Screen.Cursor := -11; Log(Screen.Cursor);\n"
                     "Screen.Cursor := 0; Screen.IconFont.Size := 11; Log(Screen.IconFont.Size) end."),
              (Lines{"Integer:1024", "Integer:768", "Integer:96", "Boolean:True", "Boolean:True", "Boolean:True",
                     "Smallint:-11", "Integer:11"}));
    EXPECT_EQ(Screen->GetCursors(5), hourGlass);
    // No form exists in this test, so even index 0 is out of bounds.
    ExpectRaised({
        {"program P; begin Screen.DefaultIme := 'x' end.", "104: Undeclared Identifier 'DefaultIme'"},
        {"program P; begin Screen.Width := 1 end.", "104: Undeclared Identifier 'Width'"},
        {"Screen.Forms[0]", "EListError: List index out of bounds (0)"},
    });
}

// The desktop's input method is the one the screen lists (none on the headless back end),
// and the keyboard layout is the system locale's (Chinese, PRC: 2052 in both halves).
TEST_F(FormsUnit, TheScreensInputMethodsAndKeyboardLayout)
{
    // The layout holds the language number in its low and its high 16 bits: 2052 * 65536 + 2052 =
    // 134481924.
    EXPECT_EQ(Logged("begin Log(Screen.Imes.Count, Screen.DefaultIme, Screen.DefaultKbLayout) end."),
              (Lines{"Integer:0", "String:", "Integer:" + IntToStr(2052 * 65536 + 2052)}));
}

// Multi-document forms are not built: every form is one without children, for which the
// arranging members do nothing.
TEST_F(FormsUnit, ArrangingAFormWithoutChildrenDoesNothing)
{
    // Cascade and Tile would move or resize a form, and Next and Previous would pass on the
    // activation. Unchanged bounds and an unchanged ActiveForm show that none of this took place.
    EXPECT_EQ(Logged("var F: TForm; begin F := TForm.Create(Application); F.SetBounds(5, 6, 200, 100); F.Show;\n"
                     "F.Cascade; F.Tile; F.ArrangeIcons; F.Next; F.Previous;\n"
                     "Log(F.Left, F.Top, F.Width, F.Visible, Screen.ActiveForm = F) end."),
              (Lines{"Integer:5", "Integer:6", "Integer:200", "Boolean:True", "Boolean:True"}));
}

// The program's icon, whether settings follow the desktop, and stay-on-top forms put
// behind a message box and back, nesting.
TEST_F(FormsUnit, TheApplicationsIconSettingsAndTopMostForms)
{
    // Expose below receives the address of this local, so it has to live as long as scripts may
    // use the name Arrow.
    TIcon arrow;
    arrow.LoadFromResourceName("GDARROWREV");
    // An icon that failed to load would make the width comparison below pass with 0 on both sides.
    ASSERT_GT(arrow.GetWidth(), 0);
    Expose("Arrow", &arrow);
    // Assigning an icon copies it: Application.Icon has the width of Arrow but is a different
    // object. Assigning nil empties the icon and does not remove the object, so Empty can still be
    // asked.
    EXPECT_EQ(Logged("begin Log(Application.Icon.Empty, Application.UpdateFormatSettings,\n"
                     "Application.UpdateMetricSettings); Application.Icon := Arrow;\n"
                     "Log(Application.Icon.Width, Application.Icon <> Arrow); Application.Icon := nil;\n"
                     "Log(Application.Icon.Empty); Application.UpdateFormatSettings := False;\n"
                     "Application.UpdateMetricSettings := False;\n"
                     "Log(Application.UpdateFormatSettings, Application.UpdateMetricSettings) end."),
              (Lines{"Boolean:True", "Boolean:True", "Boolean:True", "Integer:" + IntToStr(arrow.GetWidth()),
                     "Boolean:True", "Boolean:True", "Boolean:False", "Boolean:False"}));
    TComponent* made = nullptr;
    // Made through CreateForm so that it becomes the main form, which the calls below treat
    // differently; tool is created directly and stays an ordinary form.
    Application->CreateForm(TForm::StaticClass(), made);
    auto* main = static_cast<TForm*>(made);
    auto* tool = new TForm(Application);
    for (TForm* f : {main, tool}) {
        f->SetFormStyle(fsStayOnTop);
        f->Show();
    }
    // Lets pending messages run before the main form and the window styles are looked at.
    plat::test::RunUntilIdle();
    ASSERT_EQ(Application->GetMainForm(), main);
    // Reads the topmost bit from the window itself, because the calls below put windows behind
    // others and the form's own FormStyle would not show that.
    auto onTop = [](TForm* f) { return (GetWindowLong(f->GetHandle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    // One call on Application and the state both windows must have after it.
    struct Step {
        const char* call;
        bool mainOnTop, toolOnTop;
    };
    // NormalizeTopMosts spares the main form, NormalizeAllTopMosts does not. The calls nest: after
    // two NormalizeTopMosts the first RestoreTopMosts changes nothing and the second puts tool
    // back on top. One NormalizeAllTopMosts needs one restore, and the surplus restore at the end
    // has no effect.
    const Step steps[] = {
        {"NormalizeTopMosts", true, false},  {"NormalizeTopMosts", true, false}, {"RestoreTopMosts", true, false},
        {"RestoreTopMosts", true, true},     {"NormalizeAllTopMosts", false, false},
        {"RestoreTopMosts", true, true},     {"RestoreTopMosts", true, true},
    };
    // The order of the steps matters, since each one starts from the state the last one left. Each
    // call is a script of its own, so the nesting has to be remembered by the application and not
    // by the script.
    for (const Step& step : steps) {
        Logged(String("begin Application.") + step.call + " end.");
        EXPECT_EQ(onTop(main), step.mainOnTop) << step.call;
        EXPECT_EQ(onTop(tool), step.toolOnTop) << step.call;
    }
}

TEST_F(FormsUnit, ScrollBoxesAndTheirScrollBars)
{
    // Kind is 1 for the vertical and 0 for the horizontal bar, and 8 is the increment a new bar
    // starts with. Assigning one bar to the other copies its settings, so the horizontal Range
    // becomes 200. B is owned by F and F by the application, so the script frees neither.
    EXPECT_EQ(Logged("var F: TForm; B: TScrollBox; begin F := TForm.Create(Application); B := TScrollBox.Create(F);\n"
                     "B.Parent := F; B.SetBounds(0, 0, 50, 50); B.VertScrollBar.Range := 200; B.BorderStyle := bsNone;\n"
                     "Log(B.VertScrollBar.Range, B.VertScrollBar.Kind, B.HorzScrollBar.Kind, B.BorderStyle,\n"
                     "B.VertScrollBar.Increment); B.HorzScrollBar := B.VertScrollBar; Log(B.HorzScrollBar.Range) end."),
              (Lines{"Integer:200", "Byte:1", "Byte:0", "Integer:0", "Integer:8", "Integer:200"}));
    // The class can also be looked up by its name at run time.
    EXPECT_NE(GetClass("TScrollBox"), nullptr);
    // Kind was readable above but has no write access: each bar's direction is fixed.
    EXPECT_EQ(Raised("program P; var B: TScrollBox; begin B := TScrollBox.Create(nil); try B.VertScrollBar.Kind := 0\n"
                     "finally B.Free end end."),
              "104: Undeclared Identifier 'Kind'");
}

// Goes through the application's properties first, then through the three ways an exception can
// reach its user: a script handler, the error box by way of HandleException, and ShowException
// called directly.
TEST_F(FormsUnit, TheApplication)
{
    // Answers the MessageBox call in the script; mrYes is the 6 it returns.
    plat::test::AnswerNextDialog(mrYes);
    EXPECT_EQ(Logged("begin Application.Title := 'Till'; Application.HintPause := 100; Application.ShowMainForm := False;\n"
                     "Log(Application.Title, Application.HintPause, Application.ShowMainForm, Application.Terminated,\n"
                     "Application.Handle <> 0, Application.ExeName <> '');\n"
                     "Log(Application.MessageBox('Go on?', 'Till', MB_YESNO)); Application.ProcessMessages;\n"
                     "Application.HandleException(nil); Application.CancelHint; Application.HideHint end."),
              (Lines{"String:Till", "Integer:100", "Boolean:False", "Boolean:False", "Boolean:True", "Boolean:True",
                     "Integer:6"}));
    // An exception a script handles goes to the application's handling of exceptions.
    Logged("procedure Failed(Sender: TObject; E: TObject); begin Log(E.Message) end;\n"
           "begin Application.OnException := Failed;\n"
           "try raise Exception.Create('lost') except Application.HandleException(nil) end end.");
    // The log holds only this run's entry, so Logged starts from an empty log. The handler gets
    // the message as raised, without the full stop that the error box adds.
    EXPECT_EQ(logged_, Lines{"String:lost"});
    // Without a handler of its own, the application shows the error box.
    Application->OnException = nullptr;
    // One answer for each of the two error boxes the next script brings up.
    plat::test::AnswerNextDialog(mrOk);
    plat::test::AnswerNextDialog(mrOk);
    // The raised exception is freed by the exception handling, but the one called 'told' is never
    // raised, so the script creates and frees it itself.
    Logged("var E: TObject; begin try raise Exception.Create('shown') except Application.HandleException(nil) end;\n"
           "E := Exception.Create('told'); Application.ShowException(E); E.Free end.");
    // The list covers the whole test so far, not just the last script, so the two boxes are
    // counted from its end.
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "shown.");
    EXPECT_EQ(boxes.back().text, "told.");
    // Two kinds of refusal: MainForm cannot be written at all and counts as undeclared, while
    // Handle is known as writable but stops with a "not implemented" error.
    ExpectRaised({
        {"program P; begin Application.Icon := Application end.", "EInvalidCast: Invalid class typecast"},
        {"program P; begin Application.Handle := 0 end.",
         "2: Internal interpreter error: TApplication.Handle not implemented"},
        {"program P; begin Application.MainForm := nil end.", "104: Undeclared Identifier 'MainForm'"},
        {"Application.ShowException(Application)", "EInvalidCast: Invalid class typecast"},
    });
}

// The help members reach the application's help: its help file, the active form's own one,
// and the pages of the help folder handed to the HTML viewer.
TEST_F(FormsUnit, HelpMembersShowTheApplicationsHelpPages)
{
    // Only a folder for Till is made. The missing Shop folder is used below to test a form whose
    // help file has no pages.
    plat::test::TempDir dir{"forms-unit-help"};
    ForceDirectories(dir.File("Till"));
    for (const char* page : {"Till/index.htm", "Till/12.htm", "Till/Sale.htm"})
        std::ofstream(plat::NativePath(dir.File(page))) << "<html></html>\n";
    // The script names its help files without a path, so they are looked for under this directory.
    plat::SetApplicationDir(dir.Path());
    // Without a help file HelpContext gives False. With Till.chm, context 12 shows 12.htm, the
    // jump to 'Sale' shows Sale.htm and command 3 shows index.htm, while command 257 is refused.
    // Once F is shown, its own Shop.chm takes the place of the application's file; it has no page
    // 12, and the False shows that Till's page is not used instead.
    EXPECT_EQ(Logged("var F: TForm; begin Log(Application.HelpFile, Application.HelpContext(12));\n"
                     "Application.HelpFile := 'Till.chm';\n"
                     "Log(Application.HelpFile, Application.CurrentHelpFile, Application.HelpContext(12),\n"
                     "Application.HelpJump('Sale'), Application.HelpCommand(3, 0), Application.HelpCommand(257, 0));\n"
                     "F := TForm.Create(Application); F.HelpFile := 'Shop.chm'; F.Show;\n"
                     "Log(F.HelpFile, Application.CurrentHelpFile, Application.HelpContext(12)) end."),
              (Lines{"String:", "Boolean:False", "String:Till.chm", "String:Till.chm", "Boolean:True", "Boolean:True",
                     "Boolean:True", "Boolean:False", "String:Shop.chm", "String:Shop.chm", "Boolean:False"}));
    // Only the file names are compared, as the directory changes from run to run. Three entries
    // for three successful calls: a call that returns False records nothing.
    std::vector<String> shown;
    for (const plat::RecordedEvent& e : plat::test::Recorded("help")) shown.push_back(ExtractFileName(e.text));
    EXPECT_EQ(shown, (std::vector<String>{"12.htm", "Sale.htm", "index.htm"}));
    // The directory is set for the whole process, so it has to be cleared here or later tests
    // would look for their files under this one's.
    plat::SetApplicationDir(String());
    ExpectRaised({{"program P; begin Application.CurrentHelpFile := 'x' end.",
                   "104: Undeclared Identifier 'CurrentHelpFile'"}});
}

// Checks the free functions of the unit, including the pair that turns windows off and on again
// through an opaque object.
TEST_F(FormsUnit, Routines)
{
    // The bits 4 and 8 are the Shift and Ctrl flags of a mouse message and give elements 0 and 2;
    // bit 29 of a key message stands for Alt and gives element 1. 89 is the code of Y, the letter
    // after the ampersand, and 78 is N, which does not match. A form counts as its own parent
    // form.
    EXPECT_EQ(Logged("var F: TForm; C: TWinControl; begin F := TForm.Create(Application); F.Name := 'Shop';\n"
                     "C := TWinControl.Create(F); C.Parent := F; F.Show;\n"
                     "Log(GetParentForm(C) = F, ValidParentForm(C) = F, GetParentForm(F) = F, ForegroundTask);\n"
                     "Log(KeysToShiftState(4 + 8), KeyDataToShiftState($20000000), IsAccel(89, '&Yes'), IsAccel(78, '&Yes'))\n"
                     "end."),
              (Lines{"Boolean:True", "Boolean:True", "Boolean:True", "Boolean:True", "Set:[0,2]", "Set:[1]",
                     "Boolean:True", "Boolean:False"}));
    // The windows turned off come back as an object that only EnableTaskWindows takes.
    const HWND shop = dynamic_cast<TForm*>(Application->FindComponent("Shop"))->GetHandle();
    // The argument is the window to be left out; with 0 no window is spared, so the form is turned
    // off too.
    const Variant list = Eval("DisableTaskWindows(0)");
    EXPECT_EQ(Show(list), "Object:TTaskWindowList");
    EXPECT_FALSE(IsWindowEnabled(shop));
    // Passes the object on to a second script under the name List, since the result of Eval
    // belongs to no script variable.
    Expose("List", list);
    // The variable comes back as nil, so the same list cannot be handed in a second time.
    EXPECT_EQ(Logged("begin EnableTaskWindows(List); Log(List) end."), Lines{"Object:nil"});
    EXPECT_TRUE(IsWindowEnabled(shop));
    // The control was never named, hence the empty quotes in the message. An object of another
    // class is refused by a type check and not treated as a window list.
    ExpectRaised({
        {"program P; var C: TWinControl; begin C := TWinControl.Create(nil); try ValidParentForm(C) finally C.Free end end.",
         "EInvalidOperation: Control '' has no parent form"},
        {"EnableTaskWindows(Application)", "EInvalidCast: Invalid class typecast"},
    });
}

} // namespace

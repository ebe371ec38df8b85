// The dialogs, graphics and forms modules as scripts use them, on the headless back end
// with the test robot.
#include "platform/core/Format.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/Dialogs.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/testing/TestRobot.h"
#include "script/HostClasses.h"
#include "script/modules/ScriptModules.h"
#include "script/tests/ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

using scripttest::ExpectRuns;
using scripttest::Harness;
namespace robot = plat::test;

// The value of a constant the modules declare.
Variant ValueOf(Harness& h, const char* name)
{
    // A name the script does not know gives the text "missing", so a comparison with a number
    // fails and shows why instead of reading through a null pointer.
    TscCustomVariable* item = h.Script.Find(name);
    return item ? item->ReadValue() : Variant(String("missing"));
}

// Checks a sample of constants by value, then the number of colour constants, then how a type and
// a global object are entered in the script.
TEST(ScriptWindowModules, ConstantsAndEnumerations)
{
    // Declared before the harness, so it is destroyed after it: the script and its objects go
    // while the platform still stands.
    robot::PlatformScope platform;
    Harness h;
    const struct {
        const char* name;
        // Values with the top bit set need the cast and come out negative: 0x80000008 is held as
        // -2147483640.
        Integer value;
    } cases[] = {
        {"clRed", 255}, {"clBlue", 16711680}, {"clWindowText", Integer(0x80000008)}, {"clNone", 536870911},
        {"clBtnFace", Integer(0x8000000F)}, {"clDefault", 0x20000000}, {"fsStrikeout", 8}, {"psInsideFrame", 6},
        {"VK_F1", 112}, {"VK_F2", 113}, {"VK_F12", 123}, {"VK_NUMPAD9", 0x69}, {"crSize", -22},
        {"crSizeAll", -22}, {"crHandPoint", -21}, {"mrOk", 1}, {"mrYesToAll", 10}, {"bsSizeToolWin", 5},
        {"taCenter", 2}, {"ssCtrl", 4}, {"alClient", 5}, {"caFree", 2}, {"akBottom", 8},
        {"ofNoChangeDir", 8}, {"cdSolidColor", 8}, {"fdFixedPitchOnly", 8}, {"poWarning", 8},
        {"fdNoVectorFonts", 1024}, {"mbNo", 2}, {"mtConfirmation", 3}, {"fmCreate", 65535},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueOf(h, c.name), Variant(c.value)) << c.name;
    int colours = 0;
    for (Integer i = 0; i < h.Script.ItemCount(); ++i) {
        // Items that are not variables give null here and are left out of the count.
        const auto* item = dynamic_cast<const TscVariable*>(h.Script.ItemAt(i));
        // rfind from position 0 can match only at the start, so this is a prefix test; each
        // read-only variable whose name begins with "cl" adds 1.
        colours += item && item->ReadOnly && item->ItemName.rfind("cl", 0) == 0;
    }
    // An exact total: a colour constant added to or dropped from the modules has to be matched
    // here.
    EXPECT_EQ(colours, 49);
    // The enumeration type is entered as an integer type, in keeping with its members comparing
    // equal to plain integers above.
    EXPECT_EQ(h.Script.Find("TAlignment")->TypeCode, scInteger);
    EXPECT_EQ(h.Script.Find("Application")->TypeText, "TApplication");
}

TEST(ScriptWindowModules, CanvasCallsReachTheCanvas)
{
    robot::PlatformScope platform;
    // This device context keeps the drawing calls made on it, which are read back by name below.
    HDC dc = plat::CreateRecordingDC(40, 40);
    TCanvas canvas;
    canvas.SetHandle(dc);
    Harness h;
    // The script works on this local canvas itself; the harness is declared later and so is gone
    // before the canvas is.
    h.Script.AddObject("Canvas", &canvas);
    // The values printed are traced from the script: the variable is a TGraphic but ClassName
    // names the object's own class, 3 * 2 gives 6, and bold plus italic add up as bits to 3.
    // StretchDraw gets nil on purpose, to show that it draws nothing.
    EXPECT_EQ(h.Run("var B: TGraphic;\n"
                    "begin\n"
                    "  Canvas.Rectangle(1, 2, 10, 12); Canvas.TextOut(3, 4, 'hi');\n"
                    "  Canvas.Pixels[5, 6] := clRed; Print(Canvas.Pixels[5, 6] = clRed);\n"
                    "  Canvas.StretchDraw(0, 0, 9, 9, nil);\n"
                    "  B := TBitmap.Create; Print(B.ClassName); B.Width := 3; B.Height := 2; Print(B.Width * B.Height);\n"
                    "  Canvas.Brush.Color := clBlue; Canvas.Font.Style := fsBold + fsItalic; Print(Canvas.Font.Style);\n"
                    "  B.Free;\n"
                    "end."),
              "True|TBitmap|6|3");
    std::vector<String> calls;
    for (const plat::DrawCall& call : plat::RecordedCalls(dc))
        calls.push_back(call.name);
    auto count = [&](const char* name) { return std::count(calls.begin(), calls.end(), String(name)); };
    EXPECT_EQ(count("Rectangle"), 1);
    // The text may reach the device through either call, so the sum is held to one.
    EXPECT_EQ(count("ExtTextOut") + count("TextOut"), 1);
    EXPECT_EQ(count("SetPixel"), 1);
    // Neither way of drawing a picture may appear, since the only StretchDraw was given nil.
    EXPECT_EQ(count("StretchBlt") + count("StretchDIBits"), 0);
    // Read from the host's side, this shows that the script changed the canvas's own brush and not
    // a copy.
    EXPECT_EQ(canvas.GetBrush()->GetColor(), clBlue);
    // The canvas lives until the end of the test, so it lets go of the device context before that
    // is deleted.
    canvas.SetHandle(nullptr);
    ::DeleteDC(dc);

    Harness picture;
    // The refusal comes from the compiler, so P needs no object: Width of a picture can be read
    // but not set.
    EXPECT_FALSE(picture.Compile("var P: TPicture; begin P.Width := 3; end."));
    EXPECT_EQ(picture.Script.ErrorText, "Left side cannot be assigned to");
}

// A script cleared for a new text still cannot free the application: the objects the
// modules give stay the host's.
TEST(ScriptWindowModules, AClearedScriptCannotFreeTheApplication)
{
    robot::PlatformScope platform;
    for (const char* language : {"PascalScript", "C++Script"}) {
        SCOPED_TRACE(language);
        Harness h(language);
        // Clearing comes before compiling: the name Application must still be found afterwards,
        // and must still count as the host's.
        h.Script.Clear();
        ASSERT_TRUE(h.Compile(String(language) == "C++Script" ? "{ Application.Free(); }" : "begin Application.Free; end."))
            << h.Error();
        try {
            h.Execute();
            // Reached only if Execute returns normally, which would mean that Free was let
            // through.
            ADD_FAILURE() << "the application was freed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "TApplication belongs to the host and cannot be freed by the script");
        }
        // The message alone would not prove that the object survived, so the application is looked
        // up again by its handle. The assertion ends the test on failure, before the next language
        // would use a missing application.
        ASSERT_NE(ObjectOf(HandleOf(Application)), nullptr);
    }
}

TEST(ScriptWindowModules, MessageAndInputDialogs)
{
    robot::PlatformScope platform;
    Harness h;
    ASSERT_TRUE(h.Compile("var v: String; begin Print(MessageDlg('Go?', mtConfirmation, mbYes + mbNo, 0));\n"
                          "v := 'old'; Print(InputQuery('c', 'p', v)); Print(v); end."))
        << h.Error();
    // The buttons are Yes and No.
    robot::AnswerNextDialog("是(Y)");
    // Answers are queued before the script runs, because each dialog holds the script up until it
    // is closed. They are used in order: the message box first, then the input box.
    robot::AnswerNextDialog([](TCustomForm*) {
        robot::TypeText("xyz");
        // Escape drops the typed text: InputQuery gives False and v keeps 'old'.
        robot::PressKey(VK_ESCAPE);
    });
    // 6 is the result for Yes; the second run below gives 7 for No.
    EXPECT_EQ(h.Execute(), "6|False|old");
    robot::AnswerNextDialog("否(N)");
    robot::AnswerNextDialog([](TCustomForm*) {
        // Three backspaces empty the field of 'old', whether the text starts out selected or not.
        for (int i = 0; i < 3; ++i)
            robot::PressKey(VK_BACK);
        robot::TypeText("new");
        robot::PressKey(VK_RETURN);
    });
    // The same compiled script runs a second time; it sets v to 'old' again itself, so nothing is
    // left over from the first run.
    EXPECT_EQ(h.Execute(), "7|True|new");
}

TEST(ScriptWindowModules, CommonDialogsExecute)
{
    robot::PlatformScope platform;
    // Stands in for the system's dialogs: an open dialog gets a file name and counts as accepted,
    // while other kinds count as cancelled. That is why the colour dialog's Execute prints False.
    const auto previous = plat::SetCommonDialogProvider([](TCommonDialog* dialog) {
        auto* open = dynamic_cast<TOpenDialog*>(dialog);
        if (open)
            open->SetFileName("/tmp/chosen.txt");
        return open != nullptr;
    });
    Harness h;
    EXPECT_EQ(h.Run("var D: TOpenDialog; C: TColorDialog;\n"
                    "begin D := TOpenDialog.Create(nil); Print(D.Execute); Print(D.FileName); D.Free;\n"
                    "C := TColorDialog.Create(nil); Print(C.Execute); C.Free; end."),
              "True|/tmp/chosen.txt|False");
    // The provider is set for the whole process, so the former one is put back for the tests that
    // follow.
    plat::SetCommonDialogProvider(previous);
}

// A host form with one edit and one button. The names given to the controls are what scripts use
// to reach them, as in Form1.Button1.
class TScriptedForm : public TForm {
    TALO_CLASS(TScriptedForm, TForm)
public:
    explicit TScriptedForm(TComponent* owner) : TForm(owner)
    {
        // The form is the owner as well as the parent, so the controls are deleted with it and the
        // fields below only point to them.
        Edit = new TEdit(this);
        Edit->SetName("Edit1");
        Edit->SetParent(this);
        Button = new TButton(this);
        Button->SetName("Button1");
        Button->SetParent(this);
    }
    TEdit* Edit;
    TButton* Button;
};

TEST(ScriptWindowModules, FormsControlsAndTheirEvents)
{
    robot::PlatformScope platform;
    auto* form = new TScriptedForm(Application);
    // The name comes before AddFormObject, since the script text refers to the form as Form1.
    form->SetName("Form1");
    Harness h;
    h.Script.AddFormObject(form);
    ASSERT_TRUE(h.Compile(
        "var Loose: TButton;\n"
        "procedure KP(Sender: TObject; var Key: Char); begin Key := 'x'; end;\n"
        "procedure CQ(Sender: TObject; var CanClose: Boolean); begin CanClose := False; end;\n"
        "begin\n"
        "  Form1.Button1.SetBounds(10, 20, 300, 200);\n"
        "  Loose := TButton.Create(nil); Print(Loose.Parent = nil); Loose.Parent := Form1; Print(Loose.Parent = Form1);\n"
        "  Loose.Free;\n"
        "  Form1.Edit1.OnKeyPress := 'KP'; Form1.OnCloseQuery := 'CQ';\n"
        "  Form1.Show; Form1.Edit1.SetFocus;\n"
        "end."))
        << h.Error();
    EXPECT_EQ(h.Execute(), "True|True");
    // Bounds set by the script are read from the host's own button, in the order left, top, width,
    // height.
    EXPECT_EQ(form->Button->GetLeft(), 10);
    EXPECT_EQ(form->Button->GetTop(), 20);
    EXPECT_EQ(form->Button->GetWidth(), 300);
    EXPECT_EQ(form->Button->GetHeight(), 200);

    // The keys go to Edit1, which the script gave the focus. KP replaces each character through
    // its var parameter, so "ab" arrives as "xx".
    robot::TypeText("ab");
    EXPECT_EQ(form->Edit->GetText(), "xx");
    // Close asks CQ first; it sets CanClose to False, so the form must still be visible once
    // pending work is done.
    form->Close();
    robot::RunUntilIdle();
    EXPECT_TRUE(form->GetVisible());

    // Setting ModalResult ends ShowModal, which gives it back.
    Harness modal;
    // A second script takes over the same form. It sets OnCloseQuery to '0' so that CQ no longer
    // refuses the close, and hides the form, still shown by the first script, before ShowModal.
    modal.Script.AddFormObject(form);
    ASSERT_TRUE(modal.Compile("procedure Finish; begin Form1.ModalResult := mrOk; end;\n"
                              "begin Form1.OnCloseQuery := '0'; Form1.Hide; Print(Form1.ShowModal); end."))
        << modal.Error();
    // Execute does not return while ShowModal runs, so Finish has to be called from inside the
    // modal loop. It sets ModalResult to mrOk, printed as 1.
    robot::AnswerNextDialog([&](TCustomForm*) { modal.Script.CallFunction("Finish", Null()); });
    EXPECT_EQ(modal.Execute(), "1");
    delete form;
}

// What a drawing object or a form holds goes with its holder: freeing it is refused with
// the class named, and the holder keeps working.
TEST(ScriptWindowModules, HeldDrawingObjectsAreNotFreed)
{
    robot::PlatformScope platform;
    // Each refusal is caught on its own, so the script goes on to the font sizes; 12 and 9 read
    // back show that both fonts still work.
    ExpectRuns({
        {"PascalScript",
         "var B: TBitmap; C: TCanvas; F: TForm;\n"
         "begin B := TBitmap.Create; C := TCanvas.Create; F := TForm.Create(nil);\n"
         "try B.Canvas.Free except Print(ExceptionMessage) end;\n"
         "try C.Font.Free except Print(ExceptionMessage) end;\n"
         "try C.Brush.Free except Print(ExceptionMessage) end;\n"
         "try F.Font.Free except Print(ExceptionMessage) end;\n"
         "C.Font.Size := 12; Print(C.Font.Size); F.Font.Size := 9; Print(F.Font.Size);\n"
         "B.Free; C.Free; F.Free end.",
         "TCanvas was not made by the script and cannot be freed by it|"
         "TFont was not made by the script and cannot be freed by it|"
         "TBrush was not made by the script and cannot be freed by it|"
         "TFont was not made by the script and cannot be freed by it|12|9"},
    });
}

// While the handler of a button's event runs, the button, and the form that owns it or
// that it is placed on, cannot be freed: the button is still at work when the handler
// returns. Other objects the script made may be freed there, and the form afterwards.
TEST(ScriptWindowModules, AnObjectIsNotFreedWhileItsEventRuns)
{
    robot::PlatformScope platform;
    Harness h;
    // The two buttons hang on the form in different ways: Owned has it as owner and parent, Placed
    // only as parent. The handler makes a new list after freeing the old one, so the second click
    // has one to free too.
    ASSERT_TRUE(h.Compile(
        "var F: TForm; Owned, Placed: TButton; L: TStringList;\n"
        "procedure Clicked(Sender: TObject);\n"
        "begin\n"
        "  try Sender.Free except Print(ExceptionMessage) end;\n"
        "  try F.Free except Print(ExceptionMessage) end;\n"
        "  L.Free; L := TStringList.Create;\n"
        "end;\n"
        "procedure Done; begin F.Free; L.Free; end;\n"
        "begin F := TForm.Create(nil); Owned := TButton.Create(F); Owned.Parent := F;\n"
        "  Placed := TButton.Create(nil); Placed.Parent := F; L := TStringList.Create;\n"
        "  Owned.OnClick := 'Clicked'; Placed.OnClick := 'Clicked'; end."))
        << h.Error();
    // The main part only builds the objects and ties the events; they stay in the script's
    // variables for the clicks below.
    EXPECT_EQ(h.Execute(), "");
    for (const char* name : {"Owned", "Placed"}) {
        SCOPED_TRACE(name);
        auto* button = dynamic_cast<TButton*>(ScriptObjectOf(h.Script.Find(name)->ReadValue()));
        ASSERT_NE(button, nullptr);
        // Drops the lines of the previous click, so that each button is judged by its own two
        // messages.
        h.Output.clear();
        button->Click();
        EXPECT_EQ(h.Joined(), "TButton cannot be freed while one of its events runs|"
                              "TForm cannot be freed while one of its events runs");
    }
    h.Script.CallFunction("Done", Null());
    // With no event running, Done can free the form, and both buttons go with it: one through its
    // owner, the other through its parent.
    EXPECT_EQ(ScriptObjectOf(h.Script.Find("Owned")->ReadValue()), nullptr);
    EXPECT_EQ(ScriptObjectOf(h.Script.Find("Placed")->ReadValue()), nullptr);
}

} // namespace

// An object of another class smuggled through a Variant into a typed variable: every
// member the script then uses raises an error naming both classes, which the script's
// own except catches, and no handler ever works on the wrong object.
TEST(ScriptModules, MemberOnAnObjectOfAnotherClassRaises)
{
    robot::PlatformScope platform;
    struct Case {
        const char* varClass;
        const char* madeClass;
        const char* use;
        // The class expected in the message is the one that declares the member, which may be an
        // ancestor of the variable's: Add on a TStringList names TStrings, and ModalResult on a
        // TForm names TCustomForm.
        const char* message;
    };
    const Case cases[] = {
        {"TscXMLItem", "TList", "X.Clear", "Clear: the object is a TList, not a TscXMLItem"},
        {"TscXMLDocument", "TList", "X.SaveToFile('x.xml')",
         "SaveToFile: the object is a TList, not a TscXMLDocument"},
        {"TStringList", "TList", "X.Add('x')", "Add: the object is a TList, not a TStrings"},
        {"TStream", "TStringList", "Print(X.Position)", "Position: the object is a TStringList, not a TStream"},
        {"TCanvas", "TFont", "X.Rectangle(0, 0, 1, 1)", "Rectangle: the object is a TFont, not a TCanvas"},
        {"TBitmap", "TFont", "Print(X.Canvas <> nil)", "Canvas: the object is a TFont, not a TBitmap"},
        {"TForm", "TStringList", "Print(X.ModalResult)", "ModalResult: the object is a TStringList, not a TCustomForm"},
        {"TForm", "TStringList", "X.ModalResult := 1", "ModalResult: the object is a TStringList, not a TCustomForm"},
        {"TOpenDialog", "TStringList", "Print(X.Execute)", "Execute: the object is a TStringList, not a TCommonDialog"},
        {"TIniFile", "TStringList", "Print(X.FileName)",
         "FileName: the object is a TStringList, not a TCustomIniFile"},
    };
    for (const Case& c : cases) {
        Harness h;
        // The object passes through v because a direct X := S would be refused when compiling. S
        // keeps the object under its true class, so the script can still free it at the end.
        const String text = Format("var X: %s; S: %s; v: Variant;\n"
                                   "begin\n"
                                   "  S := %s.Create; v := S; X := v;\n"
                                   "  try %s; Print('reached') except Print(ExceptionMessage) end;\n"
                                   "  S.Free;\n"
                                   "end.",
                                   {c.varClass, c.madeClass, c.madeClass, c.use});
        // Equality also shows that the use stopped at the error, since going on would have printed
        // 'reached'.
        EXPECT_EQ(h.Run(text), c.message) << text;
    }
}

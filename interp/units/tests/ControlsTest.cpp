// The script unit Controls: members of controls and windowed controls, the routines,
// the event bridges, custom controls' drawing members and the image lists, on the
// headless back end.
#include "UnitTesting.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Filer.h"
#include "platform/ui/Backend.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A custom control that counts its paintings and answers message 1025 (WM_USER + 1)
// with the sum of its parameters.
class TBox : public TCustomControl {
    TALO_CLASS(TBox, TCustomControl)
public:
    explicit TBox(TComponent* AOwner) : TCustomControl(AOwner) {}
    Integer Paints = 0;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg == WM_USER + 1) {
            Message.Result = LRESULT(Message.WParam + Message.LParam);
            return;
        }
        TCustomControl::Dispatch(Message);
    }

protected:
    void Paint() override { ++Paints; }
};

// A form with two boxes and an image list, named Form, Box, Other and Images in the
// scripts.
class ControlsUnit : public ScriptUnitTest {
protected:
    void SetUp() override
    {
        ScriptUnitTest::SetUp();
        form_ = new TForm(Application);
        form_->SetBounds(100, 100, 300, 200);
        box_ = AddBox(10, 10);
        other_ = AddBox(60, 10);
        images_ = new TImageList(8, 8, form_);
        Expose("Form", form_);
        Expose("Box", box_);
        Expose("Other", other_);
        Expose("Images", images_);
        Expose("Target", &target_);
    }
    TBox* AddBox(Integer left, Integer top)
    {
        auto* box = new TBox(form_);
        box->SetBounds(left, top, 40, 30);
        box->SetParent(form_);
        return box;
    }

    plat::test::PlatformScope platform_;
    TForm* form_ = nullptr;
    TBox* box_ = nullptr;
    TBox* other_ = nullptr;
    TImageList* images_ = nullptr;
    TBitmap target_;
};

TEST_F(ControlsUnit, Constants)
{
    ExpectShown({
        {"dmFindTarget", "Integer:5"},   {"alClient", "Integer:5"},     {"csPaintCopy", "Integer:7"},
        {"csMenuEvents", "Integer:16"},  {"mbMiddle", "Integer:2"},     {"dmAutomatic", "Integer:1"},
        {"dsDragMove", "Integer:2"},     {"sfFont", "Integer:4"},       {"imHanguel", "Integer:11"},
        {"dsTransparent", "Integer:3"},  {"itMask", "Integer:1"},       {"rtIcon", "Integer:2"},
        {"lrMonoChrome", "Integer:5"},
    });
}

// Members of controls: published ones read as 32-bit integers and Booleans, the others
// keep the kinds of the unit; Text and Caption, ParentWindow and ParentWidget are one.
TEST_F(ControlsUnit, ControlMembers)
{
    EXPECT_EQ(Logged("var C: TWinControl; R: TRect; P: TPoint; begin C := TWinControl.Create(Form); C.Parent := Form;\n"
                     "C.Text := 'abc'; Log(C.Caption, C.Owner = Form); C.Caption := 'xy'; Log(C.Text, C.GetTextLen);\n"
                     "C.ParentWidget := 0; Log(C.ParentWindow); C.SetBounds(1, 2, 30, 40); R := C.BoundsRect;\n"
                     "R.Left := 99; Log(C.Left, R.Left, C.Align, C.Cursor, C.DragMode, C.TabOrder);\n"
                     "C.BoundsRect := Rect(5, 6, 15, 26); Log(C.Width, C.Height, C.ClientWidth);\n"
                     "C.Cursor := -11; C.HelpContext := 7; Log(C.Cursor, C.HelpContext, C.WindowHandle);\n"
                     "Log(C.Handle <> 0, C.WindowHandle = C.Handle, FindControl(C.Handle) = C, C.HandleAllocated);\n"
                     "P := C.ClientToScreen(Point(0, 0)); P.X := -5; Log(C.ClientToScreen(Point(0, 0)).X = C.ClientOrigin.X,\n"
                     "C.ScreenToClient(C.ClientOrigin));\n"
                     "Log(Form.ControlCount, Form.Controls[2] = C, Form.ContainsControl(C), C.Parent = Form) end."),
              (Lines{"String:abc", "Boolean:True", "String:xy", "Integer:2", "Integer:0", "Integer:1",
                     "Integer:99", "Byte:0", "Smallint:0", "Byte:0", "Smallint:2", "Integer:10", "Integer:20",
                     "Integer:10", "Smallint:-11", "Integer:7", "Integer:0", "Boolean:True", "Boolean:True",
                     "Boolean:True", "Boolean:True", "Boolean:True", "Record:TPoint(0,0)", "Integer:3", "Boolean:True", "Boolean:True", "Boolean:True"}));
    // A control without owner is the script's; one owned by the form goes with it.
    EXPECT_EQ(Logged("var C: TControl; begin C := TControl.Create(nil); Log(C.Owner, C.Parent); C.Free;\n"
                     "C := TGraphicControl.Create(Form); Log(C.ClassName, C.Owner = Form, C.WindowText) end."),
              (Lines{"Object:nil", "Object:nil", "String:TGraphicControl", "Boolean:True", "String:"}));
    ExpectRaised({
        {"Box.ControlStyle", "2: Internal interpreter error: TControl.ControlStyle not implemented"},
        {"program P; begin Box.ControlStyle := 0 end.",
         "2: Internal interpreter error: TControl.ControlStyle not implemented"},
        {"Box.ControlState", "2: Internal interpreter error: TControl.ControlState not implemented"},
        {"Box.ClientRect", "2: Internal interpreter error: TControl.ClientRect not implemented"},
        {"Box.WindowProc", "2: Internal interpreter error: TControl.WindowProc not implemented"},
        {"program P; begin Box.ImeMode := 12 end.", "ERangeError: TImeMode has the values 0 to 11, not 12"},
        {"program P; begin Box.DefWndProc := nil end.",
         "2: Internal interpreter error: TWinControl.DefWndProc not implemented"},
        {"program P; begin Box.WindowHandle := 0 end.",
         "2: Internal interpreter error: TWinControl.WindowHandle not implemented"},
        {"InitWndProc(0, 0, 0, 0)", "2: Internal interpreter error: InitWndProc not implemented"},
        {"program P; begin Box.ClientOrigin := Point(0, 0) end.", "104: Undeclared Identifier 'ClientOrigin'"},
        {"program P; begin Box.ControlCount := 1 end.", "104: Undeclared Identifier 'ControlCount'"},
        {"program P; begin Box.Handle := 1 end.", "104: Undeclared Identifier 'Handle'"},
        {"program P; begin Box.Align := 9 end.", "ERangeError: Range check error"},   // published
        {"program P; begin Box.Parent := Images end.", "EInvalidCast: Invalid class typecast"},
        {"Box.ClientToScreen(1)", "109: Record, object or class type required"},
        {"Form.InsertControl(nil)", "EAccessViolation: Access violation: 'InsertControl' needs a TControl, not nil"},
        {"TControl.Create(Box.Font)", "EInvalidCast: Invalid class typecast"},
        {"Box.Controls[0]", "EListError: List index out of bounds (0)"},
    });
}

// The framework's base controls publish nothing: their members take the registered kinds,
// written by their low bits. Concrete controls and forms keep their published properties,
// and a component's Name and Tag stay published on every control.
TEST_F(ControlsUnit, BaseControlsUseTheRegisteredKinds)
{
    for (const char* cls : {"TWinControl", "TGraphicControl", "TCustomControl"})
        EXPECT_EQ(Logged(String("var C: TControl; begin C := ") + cls + ".Create(Form); C.Parent := Form;\n"
                         "C.Left := 4; C.Cursor := 100000; C.Align := 257; C.DragMode := 257; C.DragCursor := 65541;\n"
                         "C.Name := 'Base' + C.ClassName; C.Tag := 3;\n"
                         "Log(C.Cursor, C.Align, C.DragMode, C.DragCursor, C.Name = 'Base' + C.ClassName, C.Tag, C.Left) end."),
                  (Lines{"Smallint:-31072", "Byte:1", "Byte:1", "Smallint:5", "Boolean:True", "Integer:3",
                         "Integer:0"}))
            << cls;
    EXPECT_EQ(Logged("var C: TWinControl; begin C := TWinControl.Create(Form); C.TabOrder := 70000; Log(C.TabOrder) end."),
              Lines{"Smallint:-1"});
    EXPECT_EQ(Logged("begin Form.Cursor := -11; Log(Form.Cursor, VarType(Form.Align)) end."),
              (Lines{"Integer:-11", "Word:3"}));
    EXPECT_EQ(Raised("program P; begin Form.Cursor := 100000 end."), "ERangeError: Range check error");
}

// Text copied into a script's string never writes past it and reaches only the variable
// passed; the control keeps its own copy of text it is given.
TEST_F(ControlsUnit, TextBuffers)
{
    box_->SetText("Hello");
    EXPECT_EQ(Logged("var S, T: string; N: Integer; begin S := '0123456789'; T := S; N := Box.GetTextBuf(S, 4);\n"
                     "Log(N, Length(S), Copy(S, 1, 3), S[4] = #0, Copy(S, 5, 6), T);\n"
                     "S := 'ab'; Log(Box.GetTextBuf(S, 100), S); S := ''; Log(Box.GetTextBuf(S, 100), S);\n"
                     "S := 'xyz'; Log(Box.GetTextBuf(S, 0), S) end."),
              (Lines{"Integer:3", "Integer:10", "String:Hel", "Boolean:True", "String:456789", "String:0123456789",
                     "Integer:2", "String:He", "Integer:0", "String:", "Integer:0", "String:xyz"}));
    EXPECT_EQ(Logged("var S: string; G: TGraphicControl; begin Box.SetTextBuf('ab'#0'cd'); Log(Box.Text);\n"
                     "G := TGraphicControl.Create(Form); S := 'kept'; G.WindowText := S; S := 'changed';\n"
                     "Log(G.WindowText, G.Caption) end."),
              (Lines{"String:ab", "String:kept", "String:kept"}));
    // A buffer of another kind is read as a text and left as it was.
    box_->SetText("Hello");
    EXPECT_EQ(Logged("var V: Variant; I: Integer; begin V := 123456; I := 123456;\n"
                     "Log(Box.GetTextBuf(V, 4), V, Box.GetTextBuf(I, 4), I, Box.GetTextBuf('0123456789', 4)) end."),
              (Lines{"Integer:3", "Integer:123456", "Integer:3", "Integer:123456", "Integer:3"}));
}

// Broadcast hands every child a message record made of the script's record and writes
// the result back into it.
TEST_F(ControlsUnit, BroadcastSendsAMessageRecordToEveryChild)
{
    EXPECT_EQ(Logged("type TMsg = record Msg: Cardinal; WParam, LParam, Result: Integer; end;\n"
                     "var M: TMsg; begin M.Msg := 1025; M.WParam := 2; M.LParam := 3; Form.Broadcast(M);\n"
                     "Log(M.Result, M.WParam); M.Msg := 1026; M.Result := 7; Form.Broadcast(M); Log(M.Result) end."),
              (Lines{"Integer:5", "Integer:2", "Integer:7"}));
    ExpectRaised({
        {"Form.Broadcast(1025)", "109: Record, object or class type required"},
        {"program P; type TOdd = record Msg: Integer; end; var M: TOdd; begin Form.Broadcast(M) end.",
         "104: Undeclared Identifier 'WParam'"},
    });
}

// Messages whose parameters the controls read as addresses are refused, by Perform and by
// Broadcast alike: the script's numbers point nowhere. Messages of numbers go through.
TEST_F(ControlsUnit, MessagesPassingAddressesAreRefused)
{
    const struct {
        Cardinal msg;
        const char* error;
    } cases[] = {
        {WM_SETTEXT, "EInvalidOperation: Message $C passes addresses: a script cannot send it"},
        {WM_GETTEXT, "EInvalidOperation: Message $D passes addresses: a script cannot send it"},
        {WM_WINDOWPOSCHANGED, "EInvalidOperation: Message $47 passes addresses: a script cannot send it"},
        {WM_NCCALCSIZE, "EInvalidOperation: Message $83 passes addresses: a script cannot send it"},
        {WM_DRAWITEM, "EInvalidOperation: Message $2B passes addresses: a script cannot send it"},
        {WM_MEASUREITEM, "EInvalidOperation: Message $2C passes addresses: a script cannot send it"},
        {CM_DRAG, "EInvalidOperation: Message $B02F passes addresses: a script cannot send it"},
    };
    form_->Show();
    for (const auto& c : cases) {
        const String msg = IntToStr(Integer(c.msg));
        SCOPED_TRACE(msg);
        EXPECT_EQ(Raised("Form.Perform(" + msg + ", 12345, 12345)"), c.error);
        EXPECT_EQ(Raised("program P; type TMsg = record Msg: Cardinal; WParam, LParam, Result: Integer; end;\n"
                         "var M: TMsg; begin M.Msg := " + msg + "; M.WParam := 100; M.LParam := 12345;\n"
                         "Form.Broadcast(M) end."),
                  c.error);
    }
    EXPECT_EQ(Shown("Box.Perform(1025, 2, 3)"), "Integer:5");
}

// A control is listed under one parent only, and its chain of parents never comes back to
// it: InsertControl moves a control from the parent it had, RemoveControl leaves alone a
// control that is not a child, and a parent inside the control itself is refused.
TEST_F(ControlsUnit, ParentsStayATree)
{
    EXPECT_EQ(Logged("var C, B: TWinControl; begin C := TWinControl.Create(Form); C.Parent := Form;\n"
                     "B := TWinControl.Create(Form); B.Parent := Form; C.InsertControl(B);\n"
                     "Log(Form.ControlCount, C.ControlCount, B.Parent = C);\n"
                     "B.Free; Log(Form.ControlCount, C.ControlCount); Form.Realign end."),
              (Lines{"Integer:3", "Integer:1", "Boolean:True", "Integer:3", "Integer:0"}));
    EXPECT_EQ(Logged("var C, B: TWinControl; begin C := TWinControl.Create(Form); B := TWinControl.Create(Form);\n"
                     "B.Parent := Form; C.RemoveControl(B); Log(B.Parent = Form, Form.ControlCount);\n"
                     "B.Free; Form.Realign; Log(Form.ControlCount) end."),
              (Lines{"Boolean:True", "Integer:4", "Integer:3"}));
    const char* const itself = "EInvalidOperation: A control cannot have itself as its parent";
    const char* const child = "EInvalidOperation: A control cannot have one of its own children as its parent";
    ExpectRaised({
        {"program P; var C, D: TWinControl; begin C := TWinControl.Create(Form); D := TWinControl.Create(C);\n"
         "D.Parent := C; C.Parent := D end.",
         child},
        {"program P; var C: TWinControl; begin C := TWinControl.Create(Form); C.InsertControl(C) end.", itself},
        {"Form.InsertControl(Form)", itself},
        {"Box.InsertControl(Form)", child},
    });
    EXPECT_EQ(box_->GetParent(), form_);
    EXPECT_EQ(form_->GetParent(), nullptr);
    EXPECT_EQ(Logged("var C, D: TWinControl; begin C := TWinControl.Create(Form); D := TWinControl.Create(C);\n"
                     "D.Parent := C; try C.Parent := D except end; Log(C.Parent = nil, D.Parent = C) end."),
              (Lines{"Boolean:True", "Boolean:True"}));
}

// A control made in a window that does not exist goes again with the error; one made in
// a window that does is the script's to free.
TEST_F(ControlsUnit, CreateParentedLeavesNothingBehindWhenTheWindowIsNone)
{
    EXPECT_EQ(Logged("var C: TWinControl; begin C := TWinControl.CreateParented(Form.Handle);\n"
                     "Log(C.ParentWindow = Form.Handle, C.Parent = nil); C.Free end."),
              (Lines{"Boolean:True", "Boolean:True"}));
    EXPECT_EQ(Raised("TWinControl.CreateParented(123456)"), "EOutOfResources: Error creating window");
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the leak checker found memory nothing refers to";
#endif
}

// Cursor names: the output argument takes a value of the output's kind, and stays as it
// was when there is nothing to give.
// Coordinates at the ends of the 32-bit range: points wrap round as the window system's
// do; a control's place and size are held within what the framework can draw (2^24).
TEST_F(ControlsUnit, CoordinatesAtTheEndsOfTheRange)
{
    EXPECT_EQ(Logged("begin Log(Box.ScreenToClient(Box.ClientToScreen(Point(2147483647, -2147483647)))) end."),
              Lines{"Record:TPoint(2147483647,-2147483647)"});
    EXPECT_EQ(Logged("begin Form.ScrollBy(2147483647, 0); Form.ScrollBy(2147483647, 0); Log(Box.Left) end."),
              Lines{"Integer:16777216"});
    EXPECT_EQ(Logged("var DC: Integer; begin DC := Target.Canvas.Handle; MoveWindowOrg(DC, 2147483647, 2147483647);\n"
                     "MoveWindowOrg(DC, 2147483647, 2147483647); MoveWindowOrg(DC, -2, -2); Form.PaintTo(DC, 0, 0);\n"
                     "Log(1) end."),
              Lines{"Integer:1"});
    EXPECT_EQ(Logged("var C: TControl; begin C := TControl.Create(Form); C.SetBounds(2147483647, 0, 2147483647, 10);\n"
                     "Log(C.BoundsRect) end."),
              Lines{"Record:TRect(16777216,0,33554432,10)"});
    // the same on a control with a window, and drawing at the ends of the device range
    EXPECT_EQ(Logged("var C: TWinControl; begin C := TWinControl.Create(Form); C.Parent := Form; C.HandleNeeded;\n"
                     "C.SetBounds(2147483647, 0, 2147483647, 10); Log(C.BoundsRect, C.Width) end."),
              (Lines{"Record:TRect(16777216,0,33554432,10)", "Integer:16777216"}));
    EXPECT_EQ(Logged("var DC: Integer; begin DC := Target.Canvas.Handle; Form.PaintTo(DC, 2147483647, 2147483647);\n"
                     "Form.PaintTo(DC, -2147483647, -2147483647); Log(1) end."),
              Lines{"Integer:1"});
}

TEST_F(ControlsUnit, CursorNames)
{
    EXPECT_EQ(Logged("var S: string; I: Integer; V: Variant; begin Log(CursorToIdent(-11, S), S);\n"
                     "S := 'kept'; Log(CursorToIdent(5, S), S); Log(IdentToCursor('crHourGlass', I), I);\n"
                     "I := 3; Log(IdentToCursor('crNothing', I), I); V := 1; Log(CursorToIdent(-12, V), V);\n"
                     "V := 'x'; Log(IdentToCursor('CRDRAG', V), V);\n"
                     "Log(CursorToString(-11), CursorToString(5), StringToCursor('crDrag'), StringToCursor('7')) end."),
              (Lines{"Boolean:True", "String:crHourGlass", "Boolean:False", "String:kept", "Boolean:True",
                     "Integer:-11", "Boolean:False", "Integer:3", "Boolean:True", "String:crDrag", "Boolean:True",
                     "Integer:-12", "String:crHourGlass", "String:5", "Smallint:-12", "Smallint:7"}));
    EXPECT_EQ(Raised("StringToCursor('crNothing')"), "EConvertError: 'crNothing' is not a valid integer value");
}

TEST_F(ControlsUnit, Routines)
{
    form_->Show();
    EXPECT_EQ(Logged("var P: TPoint; begin P := Box.ClientToScreen(Point(2, 2));\n"
                     "Log(FindVCLWindow(P) = Box, FindDragTarget(P, False) = Box, FindControl(0), GetCaptureControl);\n"
                     "SetCaptureControl(Other); Log(GetCaptureControl = Other); SetCaptureControl(nil);\n"
                     "Log(GetCaptureControl, IsDragObject(Box), GetShortHint('a|b'), GetLongHint('a|b'),\n"
                     "GetLongHint('a'), SendAppMessage(0, 0, 0)); CancelDrag end."),
              (Lines{"Boolean:True", "Boolean:True", "Object:nil", "Object:nil", "Boolean:True", "Object:nil",
                     "Boolean:False", "String:a", "String:b", "String:a", "Integer:0"}));
}

// Custom controls draw through the members the framework keeps protected.
TEST_F(ControlsUnit, CustomControlsPaintOnTheirCanvas)
{
    Logged("begin Box.Paint; Box.Paint; THackCustomControl(Box).Paint end.");
    EXPECT_EQ(box_->Paints, 3);
    EXPECT_EQ(Logged("var B: TBitmap; begin B := TBitmap.Create; B.Width := 4; B.Height := 4;\n"
                     "Box.PaintWindow(B.Canvas.Handle); Log(Box.Canvas.ClassName, B.Canvas.Handle <> 0); B.Free end."),
              (Lines{"String:TControlCanvas", "Boolean:True"}));
    EXPECT_EQ(box_->Paints, 4);
}

// Native events run script routines; by-reference parameters come back to the caller
// only when the routine declares them var.
TEST_F(ControlsUnit, EventBridges)
{
    Logged("procedure KeyDown(Sender: TObject; var Key: Word; Shift: TShiftState); begin Log(Key, Shift); Key := 0 end;\n"
           "procedure KeyPress(Sender: TObject; var Key: Char); begin Log(Key); Key := 'xy' end;\n"
           "procedure Down(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer);\n"
           "begin Log(Sender = Box, Button, Shift, X, Y) end;\n"
           "procedure Move(Sender: TObject; Shift: TShiftState; X, Y: Integer); begin Log(Shift, X, Y) end;\n"
           "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; var Accept: Boolean);\n"
           "begin Log(Source = Other, State, State = dsDragMove, Accept); Accept := True end;\n"
           "procedure Drop(Sender, Source: TObject; X, Y: Integer); begin Log(Source = Other, X, Y) end;\n"
           "procedure Ended(Sender, Target: TObject; X, Y: Integer); begin Log(Target, X) end;\n"
           "begin Box.OnKeyDown := KeyDown; Box.OnKeyPress := KeyPress; Box.OnMouseDown := Down;\n"
           "Box.OnMouseMove := Move; Box.OnDragOver := Over; Box.OnDragDrop := Drop; Box.OnEndDrag := Ended end.");
    Word key = VK_RETURN;
    box_->OnKeyDown(box_, key, TShiftState{ssShift, ssCtrl});
    EXPECT_EQ(key, 0);
    char ch = 'a';
    box_->OnKeyPress(box_, ch);
    EXPECT_EQ(ch, 'x');
    box_->OnMouseDown(box_, mbRight, TShiftState{ssLeft}, 3, 4);
    box_->OnMouseMove(box_, TShiftState{}, 5, 6);
    bool accept = false;
    box_->OnDragOver(box_, other_, 1, 2, dsDragMove, accept);
    EXPECT_TRUE(accept);
    box_->OnDragDrop(box_, other_, 7, 8);
    box_->OnEndDrag(box_, nullptr, 9, 10);
    EXPECT_EQ(logged_, (Lines{"Word:13", "Set:[0,2]", "String:a", "Boolean:True", "Byte:1", "Set:[3]", "Integer:3",
                              "Integer:4", "Set:[]", "Integer:5", "Integer:6", "Boolean:True", "Set:[1]",
                              "Boolean:True", "Boolean:False", "Boolean:True", "Integer:7", "Integer:8", "Object:nil",
                              "Integer:9"}));
    // The drag state is a set value whose mask is the state's ordinal.
    const std::pair<TDragState, const char*> states[] = {
        {dsDragEnter, "Set:[]"}, {dsDragLeave, "Set:[0]"}, {dsDragMove, "Set:[1]"}};
    for (const auto& [state, shown] : states) {
        logged_.clear();
        box_->OnDragOver(box_, other_, 1, 2, state, accept);
        ASSERT_EQ(logged_.size(), 4u);
        EXPECT_EQ(logged_[1], shown);
    }

    // Without var nothing comes back; an empty key text gives no key.
    Logged("procedure KeyDown(Sender: TObject; Key: Word; Shift: TShiftState); begin Key := 0 end;\n"
           "procedure KeyPress(Sender: TObject; var Key: Char); begin Key := '' end;\n"
           "procedure Over(Sender, Source: TObject; X, Y: Integer; State: TDragState; Accept: Boolean);\n"
           "begin Accept := True end;\n"
           "begin Box.OnKeyDown := KeyDown; Box.OnKeyPress := KeyPress; Box.OnDragOver := Over end.");
    key = VK_RETURN;
    box_->OnKeyDown(box_, key, {});
    EXPECT_EQ(key, VK_RETURN);
    ch = 'a';
    box_->OnKeyPress(box_, ch);
    EXPECT_EQ(ch, '\0');
    accept = false;
    box_->OnDragOver(box_, other_, 1, 2, dsDragEnter, accept);
    EXPECT_FALSE(accept);
}

// A start-drag handler hands back a drag object or nil; any other object is refused and
// the native drag object stays as it was.
TEST_F(ControlsUnit, StartDragTakesOnlyDragObjects)
{
    Logged("procedure Start(Sender: TObject; var DragObject: TObject); begin Log(DragObject); DragObject := nil end;\n"
           "begin Box.OnStartDrag := Start end.");
    TDragObject kept;
    TDragObject* drag = &kept;
    box_->OnStartDrag(box_, drag);
    EXPECT_EQ(drag, nullptr);
    EXPECT_EQ(logged_, Lines{"Object:TDragObject"});

    Logged("procedure Start(Sender: TObject; var DragObject: TObject); begin DragObject := Box.Font end;\n"
           "begin Box.OnStartDrag := Start end.");
    drag = &kept;
    EXPECT_THROW(box_->OnStartDrag(box_, drag), EInvalidCast);
    EXPECT_EQ(drag, &kept);
}

// Image lists: sizes, images, overlays by their low 8 bits, drawing, and the drag
// members, which every TImageList answers while no script can name their class.
TEST_F(ControlsUnit, ImageLists)
{
    target_.SetSize(20, 20);
    EXPECT_EQ(Logged("var L: TCustomImageList; B: TBitmap; begin L := TCustomImageList.CreateSize(16, 16);\n"
                     "B := TBitmap.Create; B.Width := 32; B.Height := 16; B.Canvas.Brush.Color := 255;\n"
                     "B.Canvas.FillRect(Rect(0, 0, 32, 16)); Log(L.Owner, L.Add(B, nil), L.Count);\n"
                     "Log(L.Overlay(1, 257), L.Overlay(1, 15), L.GetHotSpot, L.HandleAllocated);\n"
                     "L.Draw(Target.Canvas, 2, 2, 0); Log(L.GetImageBitmap <> 0); L.Move(1, 0); L.Delete(0);\n"
                     "Log(L.Count); L.Free; B.Free end."),
              (Lines{"Object:nil", "Integer:0", "Integer:2", "Boolean:True", "Boolean:False", "Record:TPoint(0,0)",
                     "Boolean:True", "Boolean:True", "Integer:1"}));
    // Drawn enabled: in its own colour, not greyed.
    EXPECT_EQ(target_.GetCanvas()->GetPixels(5, 5), clRed);
    EXPECT_EQ(target_.GetCanvas()->GetPixels(1, 1), clBlack);
    EXPECT_EQ(Logged("var B: TBitmap; begin B := TBitmap.Create; B.Width := 16; B.Height := 8; Images.Add(B, nil);\n"
                     "Log(Images.Dragging, Images.SetDragImage(1, 2, 3), Images.GetHotSpot, Images.BeginDrag(Form.Handle, 4, 5));\n"
                     "Log(Images.Dragging, Images.DragMove(6, 7), Images.DragCursor, Images.EndDrag, Images.EndDrag);\n"
                     "B.Free end."),
              (Lines{"Boolean:False", "Boolean:True", "Record:TPoint(2,3)", "Boolean:True", "Boolean:True",
                     "Boolean:True", "Smallint:-1", "Boolean:True", "Boolean:False"}));
    EXPECT_EQ(images_->GetDragPosition(), (TPoint{6, 7}));
    ExpectRaised({
        {"TDragImageList", "104: Undeclared Identifier 'TDragImageList'"},
        {"program P; var L: TCustomImageList; begin L := TCustomImageList.Create(nil); try L.BeginDrag(0, 0, 0)\n"
         "finally L.Free end end.",
         "104: Undeclared Identifier 'BeginDrag'"},
        {"Images.GetResource(0, 'x', 16, 0, 0)",
         "2: Internal interpreter error: TCustomImageList.GetResource not implemented"},
        {"Images.GetInstRes(0, 0, 'x', 16, 0, 0)",
         "2: Internal interpreter error: TCustomImageList.GetInstRes not implemented"},
        {"Images.GetResource(0, 'x', 16, 0)", "182: Not enough parameters"},
        {"program P; begin Images.Handle := 12345 end.", "EInvalidOperation: Invalid image list"},
        {"program P; begin Images.Count := 3 end.", "104: Undeclared Identifier 'Count'"},
        {"Images.Add(nil, nil)", "EAccessViolation: Access violation: 'Add' needs a TBitmap, not nil"},
        {"Images.ResourceLoad(7, 'x', 0)", "ERangeError: TResType has the values 0 to 2, not 7"},
        {"Images.ResourceLoad('abc', 'NOPE', 0)", "53: Type mistmatch"},
        {"Images.ResInstLoad('abc', 0, 'NOPE', 0)", "53: Type mistmatch"},
    });
}

// The input method a control wants while it has the focus: keys go through the
// desktop's input method unless the control's ImeMode says direct input; the name is kept
// with the control. IsControl keeps a form's own settings out of its stream.
TEST_F(ControlsUnit, InputMethodModesAndIsControl)
{
    form_->Show();
    box_->SetTabStop(true);
    other_->SetTabStop(true);
    plat::test::RunUntilIdle();
    EXPECT_EQ(Logged("begin Log(Box.ImeMode, Box.ImeName, Box.IsControl); Box.ImeMode := imDisable;\n"
                     "Box.ImeName := 'Chinese (Simplified) - Pinyin'; Other.ImeMode := imChinese;\n"
                     "Log(Box.ImeMode, Box.ImeName, Other.ImeMode) end."),
              (Lines{"Byte:3", "String:", "Boolean:False", "Byte:0", "String:Chinese (Simplified) - Pinyin", "Byte:9"}));
    struct Step {
        TWinControl* focused;
        bool composes;
    };
    for (const Step& step : {Step{box_, false}, Step{other_, true}, Step{box_, false}}) {
        step.focused->SetFocus();
        EXPECT_EQ(plat::CurrentBackend().InputMethodOn(), step.composes) << step.focused->GetName();
    }
    // Changed while it has the focus, the mode applies at once.
    Logged("begin Box.ImeMode := imOpen end.");
    EXPECT_TRUE(plat::CurrentBackend().InputMethodOn());
    Logged("begin Box.ImeMode := imSAlpha end.");
    EXPECT_FALSE(plat::CurrentBackend().InputMethodOn());

    // A form that is a control of another form keeps its form settings out of its stream.
    auto stream = [&] {
        TMemoryStream s;
        WriteComponent(&s, form_);
        return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
    };
    form_->SetBorderStyle(bsDialog);
    EXPECT_NE(stream().find("BorderStyle"), String::npos);
    EXPECT_EQ(Logged("begin Form.IsControl := True; Log(Form.IsControl) end."), (Lines{"Boolean:True"}));
    EXPECT_EQ(stream().find("BorderStyle"), String::npos);
}

// An image list's handle names it: another list given the handle takes its images.
TEST_F(ControlsUnit, ImageListHandlesNameTheLists)
{
    TBitmap picture;
    picture.SetSize(16, 8);
    images_->Add(&picture, nullptr);
    EXPECT_EQ(Logged("var L: TCustomImageList; begin L := TCustomImageList.Create(nil); Log(Images.Handle <> 0,\n"
                     "Images.Handle = Images.Handle, L.Handle <> Images.Handle); L.Handle := Images.Handle;\n"
                     "Log(L.Count); L.Handle := 0; Log(L.Count); L.Free end."),
              (Lines{"Boolean:True", "Boolean:True", "Boolean:True", "Integer:2", "Integer:0"}));
}

} // namespace

// Editor strategies: what each kind does with the grid's requests, the guards on value
// changes, the event slots, and setters that act only on a change.
#include "EditorTestSupport.h"
#include "grid/base/GDEditors.h"

#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gridtest;
namespace pt = plat::test;

namespace {

// A form with the grid stand-in owning one strategy of each kind, their controls on it.
struct Strategies {
    // Declared first because members are built in this order and destroyed in reverse: the
    // platform is up before a form or control exists, and goes down after the strategies have let
    // go of their controls.
    pt::PlatformScope platform;
    TForm* form = nullptr;
    FakeGridControl* grid = nullptr;
    std::unique_ptr<TgdEditGridControl> edit;
    std::unique_ptr<TgdCheckGridControl> check;
    std::unique_ptr<TgdDefaultGridControl> plain;
    FakeGridParent parent;

    Strategies()
    {
        // The form belongs to Application and the grid to the form, so both stay raw pointers
        // here. The strategies are given the grid as owner of their controls and must be made
        // after it.
        form = new TForm(Application);
        form->SetBounds(0, 0, 400, 300);
        grid = new FakeGridControl(form);
        grid->SetBounds(0, 0, 390, 290);
        grid->SetParent(form);
        edit = std::make_unique<TgdEditGridControl>(grid);
        check = std::make_unique<TgdCheckGridControl>(grid);
        plain = std::make_unique<TgdDefaultGridControl>(grid);
        // All() reads the three unique_ptrs, so this loop can run only once they are filled.
        for (TgdCustomGridControl* s : All()) {
            s->SetParent(grid);
            s->SetFocusControl(grid);
            parent.Attach(s->GetControl());
        }
        form->Show();
        // Lets the messages caused by showing the form run out, so that a test begins with a
        // settled form.
        pt::RunUntilIdle();
    }
    // The pointers are borrowed and stay valid only as long as this struct lives.
    std::vector<TgdCustomGridControl*> All() { return {edit.get(), check.get(), plain.get()}; }
};

TEST(GDEditors, CreatedHiddenTinyAndFlat)
{
    Strategies s;
    for (TgdCustomGridControl* e : s.All()) {
        SCOPED_TRACE(e->ClassName());
        EXPECT_FALSE(e->GetVisible());
        EXPECT_EQ(e->GetWidth(), 1);
        EXPECT_EQ(e->GetHeight(), 1);
        EXPECT_FALSE(e->GetControl()->GetCtl3D());
        EXPECT_EQ(e->GetControl()->GetOwner(), s.grid);
    }
    EXPECT_TRUE(s.edit->GetControl()->InheritsFrom(TgdGridEditBox::StaticClass()));
    EXPECT_TRUE(s.check->GetControl()->InheritsFrom(TgdGridCheckBox::StaticClass()));
    EXPECT_FALSE(s.check->GetControl()->GetTabStop());
    // Compares the exact class, where the two checks on edit and check would also take a
    // descendant: the default strategy uses the plain base control itself.
    EXPECT_EQ(s.plain->GetControl()->ClassType(), TgdGridControl::StaticClass());

    // Without an owner there is nothing to place the control on. Asking for the handle must then
    // give null, while the edit strategy, whose parent was set in the fixture, has a window.
    TgdEditGridControl loose(nullptr);
    EXPECT_EQ(loose.GetHandle(), nullptr);   // no parent: no window
    EXPECT_NE(s.edit->GetHandle(), nullptr);
}

TEST(GDEditors, DefaultStrategiesKeepNothing)
{
    Strategies s;
    TgdDefaultGridControl& d = *s.plain;
    TFont big;
    // A height picked to be recognised again: if SetFont stored or copied the font, GetFont would
    // report -30 below.
    big.SetHeight(-30);
    d.SetValue(Variant("x"));
    d.SetValueByUser(Variant("x"), true);
    d.SetColor(clRed);
    d.SetFont(&big);
    EXPECT_TRUE(VarIsEmpty(d.GetValue()));
    EXPECT_EQ(d.GetColor(), clNone);
    EXPECT_NE(d.GetFont()->GetHeight(), -30);
    // Neither way of setting the value may reach the listener, though it is attached to this
    // control too. A strategy that keeps no value has no change to report.
    EXPECT_TRUE(s.parent.log.empty());
    // Text operations do nothing either.
    d.SetSelStart(2);
    // The setters take values other than the defaults, so the zeros and the empty name below show
    // that they were dropped.
    d.SetMaxLength(4);
    d.SetMaskName("M");
    EXPECT_EQ(d.GetSelStart(), 0);
    EXPECT_EQ(d.GetMaxLength(), 0);
    EXPECT_EQ(d.GetMaskName(), "");
    EXPECT_FALSE(d.HasMultipleLines());

    TBitmap canvas;
    canvas.SetSize(20, 10);
    // The bitmap is filled with one colour first, so anything PaintCell drew in another colour
    // would show up in the check of all 200 pixels.
    canvas.GetCanvas()->GetBrush()->SetColor(clLime);
    canvas.GetCanvas()->FillRect({0, 0, 20, 10});
    d.PaintCell(canvas.GetCanvas(), 10, {0, 0, 20, 10}, 0, 0, true);
    for (Integer y = 0; y < 10; ++y)
        for (Integer x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.GetCanvas()->GetPixels(x, y), clLime);
}

TEST(GDEditors, EditColoursOnlyForText)
{
    Strategies s;
    EXPECT_TRUE(s.edit->UsesEditColors());
    EXPECT_FALSE(s.check->UsesEditColors());
    EXPECT_FALSE(s.plain->UsesEditColors());
    // Backspace counts as a character the text editor takes, Tab does not. The check box takes the
    // blank but no letter, and the default strategy refuses even the blank.
    EXPECT_TRUE(s.edit->AcceptsChar('a'));
    EXPECT_TRUE(s.edit->AcceptsChar('\b'));
    EXPECT_FALSE(s.edit->AcceptsChar('\t'));
    EXPECT_TRUE(s.check->AcceptsChar(' '));
    EXPECT_FALSE(s.check->AcceptsChar('x'));
    EXPECT_FALSE(s.plain->AcceptsChar(' '));
}

TEST(GDEditors, TextSelectionCountsCharacters)
{
    Strategies s;
    TgdEditGridControl& e = *s.edit;
    // The text is 4 bytes but 3 characters. The literal is split before the b because b is a hex
    // digit and would otherwise become part of the \xD0 escape.
    e.SetValue(Variant("a\xD6\xD0" "b"));
    e.SetSelStart(1);
    e.SetSelLength(1);
    EXPECT_EQ(e.GetSelText(), "\xD6\xD0");
    EXPECT_EQ(e.GetSelStart(), 1);
    EXPECT_EQ(e.GetSelLength(), 1);
    EXPECT_EQ(e.GetEditBox()->GetSelLength(), 2);   // bytes
    // Only two characters follow position 1, the double-byte one and b, so a length of 9 is cut to
    // 2.
    e.SetSelLength(9);
    EXPECT_EQ(e.GetSelLength(), 2);
    // Replaces both selected characters, which leaves "a" followed by "x".
    e.SetSelText("x");
    EXPECT_TRUE(VariantsEqual(e.GetValue(), Variant("ax")));
    e.SelectAll();
    EXPECT_EQ(e.GetSelLength(), 2);
    // Puts the caret at the start and must keep the selection: the two characters of "ax" stay
    // selected.
    e.SyncSelection();
    EXPECT_EQ(e.GetEditBox()->GetCaretPos(), 0);
    EXPECT_EQ(e.GetSelLength(), 2);
}

TEST(GDEditors, ValueChangesPassTheGuards)
{
    struct Case {
        const char* name;
        bool byUser;
        // What the listener refuses: the start of an edit, a change by the program, or a change by
        // the user. A program change does not depend on the start, and each kind of change looks
        // only at its own refusal.
        bool refuseStart, refuseProgram, refuseUser;
        bool changes;
    };
    const Case cases[] = {
        {"program, allowed", false, false, false, false, true},
        {"program, refused", false, false, true, false, false},
        {"program ignores the start", false, true, false, false, true},
        {"user, allowed", true, false, false, false, true},
        {"user, start refused", true, true, false, false, false},
        {"user, change refused", true, false, false, true, false},
        {"user ignores program refusals", true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither a refusal nor a value set by one case reaches
        // the next.
        Strategies s;
        s.parent.refuseStart = c.refuseStart;
        s.parent.refuseProgramChange = c.refuseProgram;
        s.parent.refuseUserChange = c.refuseUser;
        // The default strategy is left out because it keeps no value to compare. The casts give
        // both pointers the one type that the braced list needs.
        for (TgdCustomGridControl* e : {static_cast<TgdCustomGridControl*>(s.edit.get()),
                                       static_cast<TgdCustomGridControl*>(s.check.get())}) {
            // Kept to show that a refused change leaves the old value in place, and not merely
            // something other than the new one.
            Variant before = e->GetValue();
            Variant value = e == s.edit.get() ? Variant("new") : Variant(Integer(1));
            if (c.byUser)
                e->SetValueByUser(value, true);
            else
                e->SetValue(value);
            EXPECT_EQ(VariantsEqual(e->GetValue(), value), c.changes) << e->ClassName();
            if (!c.changes) {
                EXPECT_TRUE(VariantsEqual(e->GetValue(), before));
            }
        }
        // A change by the user keeps the way back.
        if (c.byUser && c.changes) {
            // Only the text box is asked for its undo copy, and only after a user change that went
            // through.
            EXPECT_TRUE(s.edit->GetEditBox()->GetHasUndo());
        }
    }
}

TEST(GDEditors, EventSlotsRoundTrip)
{
    Strategies s;
    TgdCustomGridControl& e = *s.edit;
    std::vector<std::string> fired;
    // The returned lambda takes any arguments, so the same recorder fits every handler signature.
    // It holds the list by reference and must not be called after this test ends.
    auto note = [&](const char* name) { return [&fired, name](auto&&...) { fired.push_back(name); }; };
    // Variables rather than literals, so that they can also be passed to handler parameters that
    // are references. The recorder never writes to them.
    Word key = 0;
    char ch = 0;
    bool flag = false;
    TDragObject* drag = nullptr;
    struct Slot {
        const char* name;
        // set stores a recorder through the setter, and callGot calls whatever the getter returns.
        // A getter joined to another event's slot would record a wrong name or none.
        std::function<void()> set;
        std::function<void()> callGot;
    };
    const Slot slots[] = {
        {"Enter", [&] { e.SetOnEnter(note("Enter")); }, [&] { e.GetOnEnter()(nullptr); }},
        {"Exit", [&] { e.SetOnExit(note("Exit")); }, [&] { e.GetOnExit()(nullptr); }},
        {"FocusLost", [&] { e.SetOnFocusLost(note("FocusLost")); }, [&] { e.GetOnFocusLost()(nullptr); }},
        {"KeyDown", [&] { e.SetOnKeyDown(note("KeyDown")); }, [&] { e.GetOnKeyDown()(nullptr, key, {}); }},
        {"KeyUp", [&] { e.SetOnKeyUp(note("KeyUp")); }, [&] { e.GetOnKeyUp()(nullptr, key, {}); }},
        {"KeyPress", [&] { e.SetOnKeyPress(note("KeyPress")); }, [&] { e.GetOnKeyPress()(nullptr, ch); }},
        {"Click", [&] { e.SetOnClick(note("Click")); }, [&] { e.GetOnClick()(nullptr); }},
        {"DblClick", [&] { e.SetOnDblClick(note("DblClick")); }, [&] { e.GetOnDblClick()(nullptr); }},
        {"DragDrop", [&] { e.SetOnDragDrop(note("DragDrop")); }, [&] { e.GetOnDragDrop()(nullptr, nullptr, 0, 0); }},
        {"DragOver", [&] { e.SetOnDragOver(note("DragOver")); },
         [&] { e.GetOnDragOver()(nullptr, nullptr, 0, 0, dsDragMove, flag); }},
        {"EndDrag", [&] { e.SetOnEndDrag(note("EndDrag")); }, [&] { e.GetOnEndDrag()(nullptr, nullptr, 0, 0); }},
        {"MouseDown", [&] { e.SetOnMouseDown(note("MouseDown")); },
         [&] { e.GetOnMouseDown()(nullptr, mbLeft, {}, 0, 0); }},
        {"MouseMove", [&] { e.SetOnMouseMove(note("MouseMove")); }, [&] { e.GetOnMouseMove()(nullptr, {}, 0, 0); }},
        {"MouseUp", [&] { e.SetOnMouseUp(note("MouseUp")); }, [&] { e.GetOnMouseUp()(nullptr, mbLeft, {}, 0, 0); }},
        {"StartDrag", [&] { e.SetOnStartDrag(note("StartDrag")); }, [&] { e.GetOnStartDrag()(nullptr, drag); }},
        {"EditKeyDown", [&] { e.SetOnEditKeyDown(note("EditKeyDown")); },
         [&] { e.GetOnEditKeyDown()(nullptr, key, {}); }},
        {"EditKeyUp", [&] { e.SetOnEditKeyUp(note("EditKeyUp")); }, [&] { e.GetOnEditKeyUp()(nullptr, key, {}); }},
        {"EditKeyPress", [&] { e.SetOnEditKeyPress(note("EditKeyPress")); },
         [&] { e.GetOnEditKeyPress()(nullptr, ch); }},
        {"EditChange", [&] { e.SetOnEditChange(note("EditChange")); }, [&] { e.GetOnEditChange()(nullptr, true); }},
        {"ValueChanged", [&] { e.SetOnValueChanged(note("ValueChanged")); },
         [&] { e.GetOnValueChanged()(nullptr, true, true, true); }},
        {"StartEdit", [&] { e.SetOnStartEdit(note("StartEdit")); }, [&] { e.GetOnStartEdit()(nullptr, flag); }},
        {"CanChange", [&] { e.SetOnCanChange(note("CanChange")); }, [&] { e.GetOnCanChange()(nullptr, true, flag); }},
        {"UndoRequest", [&] { e.SetOnUndoRequest(note("UndoRequest")); },
         [&] { e.GetOnUndoRequest()(nullptr, true, flag); }},
        {"WantKey", [&] { e.SetOnWantKey(note("WantKey")); }, [&] { e.GetOnWantKey()(nullptr, 27, flag); }},
        {"InvalidMaskEdit", [&] { e.SetOnInvalidMaskEdit(note("InvalidMaskEdit")); },
         [&] { e.GetOnInvalidMaskEdit()(nullptr, "x", flag); }},
        {"AdjustSize", [&] { e.SetOnAdjustSize(note("AdjustSize")); }, [&] { e.GetOnAdjustSize()(nullptr, true); }},
    };
    for (const Slot& slot : slots) {
        fired.clear();
        slot.set();
        slot.callGot();
        // Compares the whole list, so the handler must have run exactly once and under its own
        // name.
        EXPECT_EQ(fired, (std::vector<std::string>{slot.name}));
    }
    // The slots are the control's: its own firing reaches them.
    fired.clear();
    // The recorders set in the loop are still in place. A program change asks CanChange first and
    // fires no StartEdit, in line with the guard cases above. The recorder leaves the flag alone,
    // so the change goes through.
    s.edit->SetValue(Variant("x"));
    EXPECT_EQ(fired, (std::vector<std::string>{"CanChange", "EditChange", "ValueChanged"}));
}

// A control that counts the calls that move it or give it a parent.
class CountingControl : public TgdGridControl {
    TALO_CLASS(CountingControl, TgdGridControl)
public:
    using TgdGridControl::TgdGridControl;
    Integer bounds = 0, parents = 0, visibles = 0;
    void SetBounds(Integer l, Integer t, Integer w, Integer h) override
    {
        // Counts the call before passing it on, so a call that would change nothing is counted as
        // well. That makes a needless call by the strategy visible.
        ++bounds;
        TgdGridControl::SetBounds(l, t, w, h);
    }
    void SetParent(TWinControl* p) override
    {
        ++parents;
        TgdGridControl::SetParent(p);
    }
    // Counts only and does not call the base method.
    void VisibleChanging() override { ++visibles; }
};

class CountingStrategy : public TgdDefaultGridControl {
public:
    explicit CountingStrategy(TComponent* grid) : TgdDefaultGridControl(new CountingControl(grid)) {}
    // The cast holds because the constructor hands a CountingControl to the base strategy.
    CountingControl* Counted() const { return static_cast<CountingControl*>(GetControl()); }
};

TEST(GDEditors, SettersActOnlyOnAChange)
{
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    CountingStrategy s(form);
    CountingControl* c = s.Counted();
    s.SetLeft(5);
    s.SetLeft(5);
    s.SetTop(6);
    s.SetTop(6);
    s.SetWidth(7);
    s.SetWidth(7);
    s.SetHeight(8);
    s.SetHeight(8);
    // Four setters were called twice each, and only the first call of each pair may reach
    // SetBounds: 4 calls, not 8.
    EXPECT_EQ(c->bounds, 4);
    EXPECT_EQ(c->GetBoundsRect(), Bounds(5, 6, 7, 8));
    s.SetParent(form);
    s.SetParent(form);
    EXPECT_EQ(c->parents, 1);
    s.SetVisible(false);
    s.SetVisible(false);
    s.Hide();
    // The count runs from the control's construction, so the three calls here and any hiding
    // before them may together change the visibility only once.
    EXPECT_EQ(c->visibles, 1);
}

TEST(GDEditors, StrategyFreesItsControlUnlessTheGridDid)
{
    pt::PlatformScope platform;
    TForm* form = new TForm(Application);
    auto first = std::make_unique<TgdEditGridControl>(form);
    // The number is taken while the control lives, so it can be looked up after the control is
    // gone without touching a dangling pointer.
    Cardinal control = HandleOf(first->GetControl());
    first.reset();
    EXPECT_EQ(ObjectOf(control), nullptr);
    // The freed control must also have left its owner's list, or the form would later free it
    // again.
    EXPECT_EQ(form->GetComponentCount(), 0);

    auto second = std::make_unique<TgdCheckGridControl>(form);
    delete form;   // the owner goes first
    // The control went with the form, so the strategy must notice that and not free it a second
    // time. There is nothing to compare: the test passes if this runs through.
    second.reset();
}

TEST(GDEditors, CheckStrategy)
{
    Strategies s;
    TgdCheckGridControl& c = *s.check;
    c.SetCheckBoxValues("Yes|No|Maybe");
    c.SetAllowGrayed(true);
    // The value is matched against the texts set above, where "No" stands second and gives state
    // 0. The drawing and the press below start from that state.
    c.SetValue(Variant("No"));
    EXPECT_EQ(c.GetCheckBox()->GetState(), 0);
    EXPECT_EQ(c.GetCheckBoxValues(), "Yes|No|Maybe");
    c.SetCheckBoxStyle(stFlat);
    TRect source;
    DWORD rop = 0;
    EXPECT_EQ(c.GetCheckBitmap(1, true, source, rop), CheckBoxStrip());
    // The picture asked for starts 78 pixels down the strip. GetCheckBitmap returns the strip
    // itself and reports the part to copy and the raster operation through its last two arguments.
    EXPECT_EQ(source.Top, 6 * 13);
    EXPECT_EQ(rop, DWORD(MERGECOPY));

    // Drawn into a cell with its left and top replaced.
    TBitmap cell;
    cell.SetSize(40, 30);
    TCanvas* canvas = cell.GetCanvas();
    canvas->GetBrush()->SetColor(clWhite);
    canvas->FillRect({0, 0, 40, 30});
    c.PaintCell(canvas, 16, {0, 0, 40, 30}, 10, 10, false);
    // The box of 30 x 20 from (10, 10): picture at (10 + 7, 10 + 3).
    EXPECT_EQ(canvas->GetPixels(17, 13), clBlack);
    // One pixel left of the picture is still the white background, so the pair of checks pins the
    // picture's left edge.
    EXPECT_EQ(canvas->GetPixels(16, 13), clWhite);

    // Taking the capture away ends a press.
    c.SetLeft(10);
    // The control is created 1 x 1, so it needs a real size before it can be clicked. The point
    // (20, 10) used below is the middle of 40 x 20.
    c.SetWidth(40);
    c.SetHeight(20);
    c.Show();
    c.SetFocus();
    pt::RunUntilIdle();
    pt::MouseDown(pt::ScreenPoint(c.GetControl(), {20, 10}));
    ASSERT_TRUE(c.GetCheckBox()->ShowsPressed());
    c.SetMouseCapture(false);
    EXPECT_FALSE(c.GetCheckBox()->ShowsPressed());
    // The button is released over the box, where a press still under way would end in a click. The
    // press has already ended, so the state must stay 0.
    pt::MouseUp(pt::ScreenPoint(c.GetControl(), {20, 10}));
    EXPECT_EQ(c.GetCheckBox()->GetState(), 0);
}

TEST(GDEditors, TextStrategyForwards)
{
    Strategies s;
    TgdEditGridControl& e = *s.edit;
    // A negative limit is stored as 0, not kept as given.
    e.SetMaxLength(-3);
    EXPECT_EQ(e.GetMaxLength(), 0);
    e.SetMaxLength(4);
    e.SetValue(Variant("abcdef"));   // a program value is not cut
    EXPECT_TRUE(VariantsEqual(e.GetValue(), Variant("abcdef")));
    // Null becomes an empty text, so the value read back is "" and not Null.
    e.SetValue(Null());
    EXPECT_TRUE(VariantsEqual(e.GetValue(), Variant("")));
    // The control starts 1 pixel high, and a box wraps only when it is high enough for more than
    // one line. The height makes wrapping possible, and the small width then forces it for this
    // text.
    e.SetHeight(60);
    e.SetWidth(40);
    e.SetValue(Variant("one two three four"));
    EXPECT_TRUE(e.HasMultipleLines());
    EXPECT_EQ(e.GetTextLines(), e.GetEditBox()->LineCount());
    e.SetWordWrap(wwOff);
    // The text holds no line break of its own, so without wrapping a single line is left although
    // the box is still 60 high.
    EXPECT_FALSE(e.HasMultipleLines());
    EXPECT_EQ(e.GetWordWrap(), wwOff);
    e.SetAlignment(taCenter);
    EXPECT_EQ(e.GetAlignment(), taCenter);
    e.SetLeftMargin(3);
    EXPECT_EQ(e.GetControl()->GetLeftMargin(), 3);
    e.SetColor(clAqua);
    EXPECT_EQ(e.GetColor(), clAqua);
}

} // namespace

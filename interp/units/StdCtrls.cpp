/*
 * Exposes the standard controls (labels, edits, memos, combo boxes, list boxes, buttons, scroll
 * bars and static texts) to interpreted scripts under the unit name StdCtrls.
 * RegisterStdCtrlsAdapter is the entry point: it fills an adapter with constants, constructors and
 * small accessor functions. When a script uses a member, its accessor takes the control from the
 * argument record, converts the script values, calls the control and puts any result in a Variant.
 * Events run the other way: a control calls a method of the bridge class, which passes the values
 * to a script routine and, for two of the three events, copies one changed value back.
 */
#include "interp/units/StdCtrls.h"

#include "interp/Events.h"
#include "interp/units/UnitSupport.h"
#include "platform/stdctrls/StdCtrls.h"

using namespace pasunit;

// The bridge between the standard controls' owner-draw and scroll events and script
// routines.
class TPasInterpreterStdCtrlsEvent : public TPasInterpreterEvent {
    TALO_CLASS(TPasInterpreterStdCtrlsEvent, TPasInterpreterEvent)
public:
    // Rect travels as a fresh TRect value, State as a set.
    void DrawItemEvent(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    // Height takes what the routine leaves in its third parameter.
    void MeasureItemEvent(TWinControl* Control, Integer Index, Integer& Height);
    // ScrollCode travels as a set value holding its ordinal (scTrack 5, not the bit 5),
    // which "=" compares with the code's constant; ScrollPos takes what the routine
    // leaves in its third parameter.
    void ScrollEvent(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos);
};

void TPasInterpreterStdCtrlsEvent::DrawItemEvent(TWinControl* Control, Integer Index, TRect Rect,
                                                 TOwnerDrawState State)
{
    // CallFunction needs somewhere to put a result. The event has none, so the variant is dropped.
    Variant result;
    // The order here is the parameter order the script routine sees: control, index, rectangle,
    // state. Nothing is read back after the call, so what the routine does to its own Rect or
    // State does not change the drawing control's values.
    CallFunction(nullptr, {ObjectToVariant(Control), Variant(Index), RectValue(Rect), SetValue(State)}, result);
}

void TPasInterpreterStdCtrlsEvent::MeasureItemEvent(TWinControl* Control, Integer Index, Integer& Height)
{
    Variant result;
    // The current height goes in as the starting value of the third parameter, so the routine can
    // adjust it as well as replace it.
    CallFunction(nullptr, {ObjectToVariant(Control), Variant(Index), Variant(Height)}, result);
    // Values is counted from 0, so index 2 is the third parameter, Height. If the control passes
    // 16 and the routine sets its parameter to 24, Values[2] holds 24 and the control gets 24. The
    // read has to follow CallFunction, and if that call throws, Height keeps the control's own
    // value. Adding a parameter before Height means changing this index too.
    Height = Args().Values[2].AsInteger();
}

void TPasInterpreterStdCtrlsEvent::ScrollEvent(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)
{
    Variant result;
    // The cast passes on the plain ordinal of the code. The script constants for the codes are
    // registered from the same enumerators, so both sides carry the same number.
    CallFunction(nullptr, {ObjectToVariant(Sender), SetToVariant(Cardinal(ScrollCode)), Variant(ScrollPos)}, result);
    // As with Height, index 2 is the position in the list above. The control then sees the
    // position the routine chose, which lets a script limit or redirect a scroll.
    ScrollPos = Args().Values[2].AsInteger();
}

namespace {

// Canvas is registered as a read without a matching write: a script can draw on the canvas but
// cannot assign another one.
void LabelCanvas(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Self<TCustomLabel>(a).GetCanvas()); }

// ---- TCustomEdit ----

TCustomEdit& Edit(const TPasInterpreterArgs& a) { return Self<TCustomEdit>(a); }

// The accessors share two shapes. A read or a method call gets a result variant to fill and the
// argument record, and a method without a result leaves the variant unnamed and untouched. A write
// gets the assigned value as a const variant instead. Both take the control from the record
// through Self.
void EditClear(Variant&, TPasInterpreterArgs& a) { Edit(a).Clear(); }
void EditClearSelection(Variant&, TPasInterpreterArgs& a) { Edit(a).ClearSelection(); }
void EditCopyToClipboard(Variant&, TPasInterpreterArgs& a) { Edit(a).CopyToClipboard(); }
void EditCutToClipboard(Variant&, TPasInterpreterArgs& a) { Edit(a).CutToClipboard(); }
void EditPasteFromClipboard(Variant&, TPasInterpreterArgs& a) { Edit(a).PasteFromClipboard(); }
void EditSelectAll(Variant&, TPasInterpreterArgs& a) { Edit(a).SelectAll(); }
void EditGetSelTextBuf(Variant& v, TPasInterpreterArgs& a)
{
    TCustomEdit& edit = Edit(a);
    // Script argument 0 is the text that receives the selection and argument 1 is the buffer size.
    // CopyIntoTextArg supplies the char buffer that the lambda hands to the control, so the
    // control never writes directly into a script value. The lambda captures by reference, which
    // holds only while it is used within this call. Its count becomes the script's result.
    v = CopyIntoTextArg(a, 0, IntArg(a, 1),
                        [&](char* buffer, Integer size) { return edit.GetSelTextBuf(buffer, size); });
}
// The pointer from c_str is used only inside this one expression, so the text from PCharArg is
// still alive while the control reads it. Storing the pointer for later would break that.
void EditSetSelTextBuf(Variant&, TPasInterpreterArgs& a) { Edit(a).SetSelTextBuf(PCharArg(a, 0).c_str()); }
void EditGetModified(Variant& v, TPasInterpreterArgs& a) { v = Edit(a).GetModified(); }
void EditSetModified(const Variant& v, TPasInterpreterArgs& a) { Edit(a).SetModified(v.AsBoolean()); }
void EditGetSelLength(Variant& v, TPasInterpreterArgs& a) { v = Edit(a).GetSelLength(); }
void EditSetSelLength(const Variant& v, TPasInterpreterArgs& a) { Edit(a).SetSelLength(v.AsInteger()); }
void EditGetSelStart(Variant& v, TPasInterpreterArgs& a) { v = Edit(a).GetSelStart(); }
void EditSetSelStart(const Variant& v, TPasInterpreterArgs& a) { Edit(a).SetSelStart(v.AsInteger()); }
void EditGetSelText(Variant& v, TPasInterpreterArgs& a) { v = Edit(a).GetSelText(); }
void EditSetSelText(const Variant& v, TPasInterpreterArgs& a) { Edit(a).SetSelText(v.AsString()); }

// The list travels as an object reference, so a script calls the methods of the strings object
// that GetLines returns.
void MemoGetLines(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Self<TCustomMemo>(a).GetLines()); }
// The lists the writes copy into a control's own list: an object of another class is
// refused by the class check, nil by the control's list with its assignment error.
void MemoSetLines(const Variant& v, TPasInterpreterArgs& a) { Self<TCustomMemo>(a).SetLines(ObjectAs<TStrings>(v)); }

// ---- TCustomComboBox ----

TCustomComboBox& Combo(const TPasInterpreterArgs& a) { return Self<TCustomComboBox>(a); }

void ComboClear(Variant&, TPasInterpreterArgs& a) { Combo(a).Clear(); }
void ComboSelectAll(Variant&, TPasInterpreterArgs& a) { Combo(a).SelectAll(); }
void ComboCanvas(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Combo(a).GetCanvas()); }
void ComboGetDroppedDown(Variant& v, TPasInterpreterArgs& a) { v = Combo(a).GetDroppedDown(); }
void ComboSetDroppedDown(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetDroppedDown(v.AsBoolean()); }
void ComboGetItems(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(Combo(a).GetItems()); }
// Follows the same rule as the memo's Lines: ObjectAs checks the class of the assigned object
// before the combo box sees it.
void ComboSetItems(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetItems(ObjectAs<TStrings>(v)); }
void ComboGetItemIndex(Variant& v, TPasInterpreterArgs& a) { v = Combo(a).GetItemIndex(); }
void ComboSetItemIndex(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetItemIndex(v.AsInteger()); }
void ComboGetSelLength(Variant& v, TPasInterpreterArgs& a) { v = Combo(a).GetSelLength(); }
void ComboSetSelLength(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetSelLength(v.AsInteger()); }
void ComboGetSelStart(Variant& v, TPasInterpreterArgs& a) { v = Combo(a).GetSelStart(); }
void ComboSetSelStart(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetSelStart(v.AsInteger()); }
void ComboGetSelText(Variant& v, TPasInterpreterArgs& a) { v = Combo(a).GetSelText(); }
void ComboSetSelText(const Variant& v, TPasInterpreterArgs& a) { Combo(a).SetSelText(v.AsString()); }

void ButtonClick(Variant&, TPasInterpreterArgs& a) { Self<TButton>(a).Click(); }

// ---- TCustomListBox ----

TCustomListBox& ListBox(const TPasInterpreterArgs& a) { return Self<TCustomListBox>(a); }

void ListBoxClear(Variant&, TPasInterpreterArgs& a) { ListBox(a).Clear(); }
void ListBoxItemAtPos(Variant& v, TPasInterpreterArgs& a)
{
    // Argument 0 is a point value and argument 1 the flag telling ItemAtPos whether the position
    // must hit an existing item. The result is an item index, passed to the script unchanged.
    const TPoint pos = PointArg(a, 0);
    v = ListBox(a).ItemAtPos(pos, BoolArg(a, 1));
}
// The rectangle is wrapped as a script record value by the same helper that the draw event uses
// for its Rect.
void ListBoxItemRect(Variant& v, TPasInterpreterArgs& a) { v = RectValue(ListBox(a).ItemRect(IntArg(a, 0))); }
void ListBoxCanvas(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ListBox(a).GetCanvas()); }
void ListBoxGetItems(Variant& v, TPasInterpreterArgs& a) { v = ObjectToVariant(ListBox(a).GetItems()); }
void ListBoxSetItems(const Variant& v, TPasInterpreterArgs& a) { ListBox(a).SetItems(ObjectAs<TStrings>(v)); }
void ListBoxGetItemIndex(Variant& v, TPasInterpreterArgs& a) { v = ListBox(a).GetItemIndex(); }
void ListBoxSetItemIndex(const Variant& v, TPasInterpreterArgs& a) { ListBox(a).SetItemIndex(v.AsInteger()); }
void ListBoxGetTopIndex(Variant& v, TPasInterpreterArgs& a) { v = ListBox(a).GetTopIndex(); }
void ListBoxSetTopIndex(const Variant& v, TPasInterpreterArgs& a) { ListBox(a).SetTopIndex(v.AsInteger()); }
void ListBoxSelCount(Variant& v, TPasInterpreterArgs& a) { v = ListBox(a).GetSelCount(); }
// Selected(I) and Selected(I) := B: a read and a write with one argument, not an
// indexed property.
void ListBoxGetSelected(Variant& v, TPasInterpreterArgs& a) { v = ListBox(a).GetSelected(IntArg(a, 0)); }
void ListBoxSetSelected(const Variant& v, TPasInterpreterArgs& a)
{
    // The index comes from the argument record and the new state from the assigned value. For
    // Selected(3) := True, IntArg(a, 0) gives 3 and v holds True.
    ListBox(a).SetSelected(IntArg(a, 0), v.AsBoolean());
}

void ScrollBarSetParams(Variant&, TPasInterpreterArgs& a)
{
    // The three integers go on in the order the script wrote them, and the count of 3 in the
    // registration must match the indexes 0 to 2 read here.
    Self<TScrollBar>(a).SetParams(IntArg(a, 0), IntArg(a, 1), IntArg(a, 2));
}

void PublishBridge()
{
    // The flag is shared by the whole process, while registration runs once for each adapter. A
    // second adapter therefore skips the publishing but still gets its own event handlers.
    static bool published = false;
    if (published)
        return;
    published = true;
    // These strings are the names by which the event handlers are registered below. Renaming one
    // here means renaming it there, since the compiler does not compare the strings.
    plat::Published<TPasInterpreterStdCtrlsEvent>()
        .Method("DrawItemEvent", &TPasInterpreterStdCtrlsEvent::DrawItemEvent)
        .Method("MeasureItemEvent", &TPasInterpreterStdCtrlsEvent::MeasureItemEvent)
        .Method("ScrollEvent", &TPasInterpreterStdCtrlsEvent::ScrollEvent);
}

// The constants of the unit are unsigned 8-bit values.
void Constants(TUnitRegistrar& r, std::initializer_list<std::pair<const char*, Byte>> values)
{
    // Each value has already been converted to Byte by the parameter type, so only enumerations
    // with values from 0 to 255 belong here. The owner-draw states go through a loop of their own
    // for that reason.
    for (const auto& [name, value] : values)
        r.Const(name, value);
}

// A class with a constructor of exactly its own class, taking the owner.
template <class C>
TClass Class(TUnitRegistrar& r)
{
    // The class record supplies the script name as well, so the name cannot drift from the class.
    const TClass cls = C::StaticClass();
    r.Class(cls, cls->Name);
    // CreateOwned is instantiated for C itself, so a script that calls TEdit.Create gets a TEdit
    // and not the TCustomEdit its base would build. This is why even classes that add no members
    // here are registered one by one. The 1 is the owner argument.
    r.Get(cls, "Create", &CreateOwned<C>, 1);
    return cls;
}

} // namespace

// Fills one adapter with the whole unit. Base classes are registered before the classes derived
// from them, and the shared members are attached to the TCustom class rather than repeated for
// each descendant.
void RegisterStdCtrlsAdapter(TPasInterpreterAdapter& Adapter)
{
    TUnitRegistrar r(Adapter, "StdCtrls");
    Class<TGroupBox>(r);
    Constants(r, {{"tlTop", tlTop}, {"tlCenter", tlCenter}, {"tlBottom", tlBottom}});
    // Class returns the class it has just registered, so a class with a single extra member can be
    // passed straight on without a local variable.
    r.Get(Class<TCustomLabel>(r), "Canvas", &LabelCanvas);
    Class<TLabel>(r);

    Constants(r, {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}});
    const TClass edit = Class<TCustomEdit>(r);
    r.Get(edit, "Clear", &EditClear);
    r.Get(edit, "ClearSelection", &EditClearSelection);
    r.Get(edit, "CopyToClipboard", &EditCopyToClipboard);
    r.Get(edit, "CutToClipboard", &EditCutToClipboard);
    // Two arguments are expected, and the list names position 0, the text that EditGetSelTextBuf
    // fills. The size at position 1 is only read.
    r.Get(edit, "GetSelTextBuf", &EditGetSelTextBuf, 2, {0});
    r.Get(edit, "PasteFromClipboard", &EditPasteFromClipboard);
    r.Get(edit, "SelectAll", &EditSelectAll);
    r.Get(edit, "SetSelTextBuf", &EditSetSelTextBuf, 1);
    r.Property(edit, "Modified", &EditGetModified, &EditSetModified);
    r.Property(edit, "SelLength", &EditGetSelLength, &EditSetSelLength);
    r.Property(edit, "SelStart", &EditGetSelStart, &EditSetSelStart);
    r.Property(edit, "SelText", &EditGetSelText, &EditSetSelText);
    // TEdit adds only its constructor here, because the edit members above are attached to
    // TCustomEdit and their accessors work on that type.
    Class<TEdit>(r);

    Constants(r, {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
    r.Property(Class<TCustomMemo>(r), "Lines", &MemoGetLines, &MemoSetLines);
    Class<TMemo>(r);

    Constants(r, {{"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList},
                  {"csOwnerDrawFixed", csOwnerDrawFixed}, {"csOwnerDrawVariable", csOwnerDrawVariable}});
    // The owner-draw states are 32-bit unsigned values.
    for (const auto& [name, value] : {std::pair<const char*, Cardinal>{"odSelected", odSelected},
                                      {"odGrayed", odGrayed}, {"odDisabled", odDisabled}, {"odChecked", odChecked},
                                      {"odFocused", odFocused}})
        r.Const(name, value);
    const TClass combo = Class<TCustomComboBox>(r);
    r.Get(combo, "Clear", &ComboClear);
    r.Get(combo, "SelectAll", &ComboSelectAll);
    r.Get(combo, "Canvas", &ComboCanvas);
    r.Property(combo, "DroppedDown", &ComboGetDroppedDown, &ComboSetDroppedDown);
    r.Property(combo, "Items", &ComboGetItems, &ComboSetItems);
    r.Property(combo, "ItemIndex", &ComboGetItemIndex, &ComboSetItemIndex);
    r.Property(combo, "SelLength", &ComboGetSelLength, &ComboSetSelLength);
    r.Property(combo, "SelStart", &ComboGetSelStart, &ComboSetSelStart);
    r.Property(combo, "SelText", &ComboGetSelText, &ComboSetSelText);
    Class<TComboBox>(r);
    r.Get(Class<TButton>(r), "Click", &ButtonClick);

    Constants(r, {{"cbUnchecked", cbUnchecked}, {"cbChecked", cbChecked}, {"cbGrayed", cbGrayed}});
    Class<TCustomCheckBox>(r);
    Class<TCheckBox>(r);
    Class<TRadioButton>(r);

    Constants(r, {{"lbStandard", lbStandard}, {"lbOwnerDrawFixed", lbOwnerDrawFixed},
                  {"lbOwnerDrawVariable", lbOwnerDrawVariable}});
    const TClass listBox = Class<TCustomListBox>(r);
    r.Get(listBox, "Clear", &ListBoxClear);
    r.Get(listBox, "ItemAtPos", &ListBoxItemAtPos, 2);
    r.Get(listBox, "ItemRect", &ListBoxItemRect, 1);
    r.Get(listBox, "Canvas", &ListBoxCanvas);
    r.Property(listBox, "Items", &ListBoxGetItems, &ListBoxSetItems);
    r.Property(listBox, "ItemIndex", &ListBoxGetItemIndex, &ListBoxSetItemIndex);
    r.Property(listBox, "TopIndex", &ListBoxGetTopIndex, &ListBoxSetTopIndex);
    // SelCount is computed from the selection, so it has a read and no write.
    r.Get(listBox, "SelCount", &ListBoxSelCount);
    r.Get(listBox, "Selected", &ListBoxGetSelected, 1);
    // The write half of Selected takes one index argument, as the read half above does. It goes to
    // the adapter directly, because the Property calls here pass no argument count.
    Adapter.AddSet(listBox, "Selected", &ListBoxSetSelected, 1, {1});
    Class<TListBox>(r);

    Constants(r, {{"scLineUp", scLineUp}, {"scLineDown", scLineDown}, {"scPageUp", scPageUp},
                  {"scPageDown", scPageDown}, {"scPosition", scPosition}, {"scTrack", scTrack}, {"scTop", scTop},
                  {"scBottom", scBottom}, {"scEndScroll", scEndScroll}});
    r.Get(Class<TScrollBar>(r), "SetParams", &ScrollBarSetParams, 3);

    Constants(r, {{"sbsNone", sbsNone}, {"sbsSingle", sbsSingle}, {"sbsSunken", sbsSunken}});
    Class<TCustomStaticText>(r);
    Class<TStaticText>(r);

    // The bridge methods are published before the handlers that refer to them by name are added.
    PublishBridge();
    const TClass bridge = TPasInterpreterStdCtrlsEvent::StaticClass();
    // Each entry ties a script event type to the bridge method with the matching parameters. A new
    // event type needs a method in the bridge class, an entry in PublishBridge and a line here.
    Adapter.AddEventHandler("StdCtrls", "TDrawItemEvent", bridge, "DrawItemEvent");
    Adapter.AddEventHandler("StdCtrls", "TMeasureItemEvent", bridge, "MeasureItemEvent");
    Adapter.AddEventHandler("StdCtrls", "TScrollEvent", bridge, "ScrollEvent");

    // This registration is separate from the adapter: it makes the classes known by name to the
    // component library, as streaming needs. The list holds the same classes as the Class calls
    // above, so a control added there should be added here as well.
    RegisterClasses({TGroupBox::StaticClass(), TCustomLabel::StaticClass(), TLabel::StaticClass(),
                     TCustomEdit::StaticClass(), TEdit::StaticClass(), TCustomMemo::StaticClass(),
                     TMemo::StaticClass(), TCustomComboBox::StaticClass(), TComboBox::StaticClass(),
                     TButton::StaticClass(), TCustomCheckBox::StaticClass(), TCheckBox::StaticClass(),
                     TRadioButton::StaticClass(), TCustomListBox::StaticClass(), TListBox::StaticClass(),
                     TScrollBar::StaticClass(), TCustomStaticText::StaticClass(), TStaticText::StaticClass()});
}

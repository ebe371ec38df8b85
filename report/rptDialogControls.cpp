/*
 * Defines ten dialog objects that each wrap one platform control, and makes them known to
 * streaming and to the designer. One macro writes every constructor: it creates the control,
 * copies its starting size to the object and passes it to SetControl, after which the typed
 * accessor can cast GetControl back without a check. PublishDialogControls describes what a report
 * stores of each class, with getters and setters that work directly on the wrapped control. A
 * single table of classes drives registration, unregistration and the type captions, so those
 * three stay in step.
 */
#include "report/rptDialogControls.h"

#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Forms.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

namespace {

// Each control's picture in the object pictures and the resource string of its type.
struct TControlKind {
    // Compared for identity, so a row covers exactly this class and not classes derived from it.
    TClass Class;
    Integer ImageIndex;
    // A resource key, not the text shown; TypeCaptionOf looks it up on every call, so the caption
    // follows whatever resources are current then.
    const char* TypeName;
};

const std::vector<TControlKind>& ControlKinds()
{
    // Built on the first call rather than during static initialisation, so the class references
    // are not asked for before something needs them. A new control needs a row here as well as its
    // macro line and its block in PublishDialogControls; without the row it is neither registered
    // nor given a readable type caption.
    static const std::vector<TControlKind> kinds = {
        {TrptLabelControl::StaticClass(), 41, "obLabelCtrl"},
        {TrptEditControl::StaticClass(), 42, "obEditCtrl"},
        {TrptMemoControl::StaticClass(), 43, "obMemoCtrl"},
        {TrptButtonControl::StaticClass(), 44, "obButtonCtrl"},
        {TrptCheckBoxControl::StaticClass(), 45, "obCheckBoxCtrl"},
        {TrptRadioButtonControl::StaticClass(), 46, "obRadioButtonCtrl"},
        {TrptListBoxControl::StaticClass(), 47, "obListBoxCtrl"},
        {TrptComboBoxControl::StaticClass(), 48, "obComboBoxCtrl"},
        {TrptGroupBoxControl::StaticClass(), 49, "obGroupBoxCtrl"},
        {TrptPanelControl::StaticClass(), 50, "obPanelCtrl"},
    };
    return kinds;
}

String TypeCaptionOf(const TObject* Control)
{
    for (const TControlKind& kind : ControlKinds())
        if (kind.Class == Control->ClassType()) return GetResources()->Get(kind.TypeName);
    // A class without a row, such as one derived from a control here, is shown by its class name.
    return Control->ClassName();
}

} // namespace

// The object starts at the size the platform control starts with (after Setup); the
// control then follows the object.
#define TALO_DIALOG_CONTROL(Cls, Control, Accessor, Setup)                                                  \
    Cls::Cls(TComponent* AOwner) : TrptDialogControl(AOwner)                                                \
    {                                                                                                        \
        auto* control = new Control(nullptr);                                                                \
        Setup;                                                                                               \
        SetBounds(0, 0, control->GetWidth(), control->GetHeight());                                          \
        SetControl(control);                                                                                 \
    }                                                                                                        \
    String Cls::TypeCaption() { return TypeCaptionOf(this); }                                                \
    Control* Cls::Accessor() const { return static_cast<Control*>(GetControl()); }

// A label keeps the size its object gives it rather than its text's.
TALO_DIALOG_CONTROL(TrptLabelControl, TLabel, Label, control->SetAutoSize(false))
TALO_DIALOG_CONTROL(TrptEditControl, TEdit, Edit, (void)0)
TALO_DIALOG_CONTROL(TrptMemoControl, TMemo, Memo, (void)0)
TALO_DIALOG_CONTROL(TrptButtonControl, TButton, Button, (void)0)
TALO_DIALOG_CONTROL(TrptCheckBoxControl, TCheckBox, CheckBox, (void)0)
TALO_DIALOG_CONTROL(TrptRadioButtonControl, TRadioButton, RadioButton, (void)0)
TALO_DIALOG_CONTROL(TrptListBoxControl, TListBox, ListBox, (void)0)
TALO_DIALOG_CONTROL(TrptComboBoxControl, TComboBox, ComboBox, (void)0)
TALO_DIALOG_CONTROL(TrptGroupBoxControl, TGroupBox, GroupBox, (void)0)
TALO_DIALOG_CONTROL(TrptPanelControl, TPanel, Panel, (void)0)

#undef TALO_DIALOG_CONTROL

namespace {

// The caption (or text) of the control.
template <class C>
auto& CaptionProperty(plat::Published<C>& Publisher, const char* Name)
{
    // The name differs by control, the accessors do not: an edit box publishes as "Text" what a
    // button publishes as "Caption", and both go through the base class's caption.
    return Publisher.Property(Name, &TrptDialogControl::GetCaption, &TrptDialogControl::SetCaption);
}

// The colour of a control that takes its parent's until it is given one of its own.
template <class C>
auto& ParentColorProperty(plat::Published<C>& Publisher)
{
    // The colour is written only once the control has stopped following its parent. Were it always
    // written, reading the report back would give the control a colour of its own, and it would no
    // longer change with its page or group box.
    return Publisher.Property("Color", &TrptDialogControl::GetColor, &TrptDialogControl::SetColor)
        .OfType(plat::ColorTypeInfo())
        .Stored([](C* c) { return !c->GetControl()->GetParentColor(); });
}

// The colour of a box with a colour of its own, the window colour unless changed.
template <class C>
auto& WindowColorProperty(plat::Published<C>& Publisher)
{
    // Here the test is the value, not the parent link: a box set to clWindow by hand is stored no
    // differently from an untouched one.
    return Publisher.Property("Color", &TrptDialogControl::GetColor, &TrptDialogControl::SetColor)
        .OfType(plat::ColorTypeInfo())
        .Default(clWindow);
}

} // namespace

// Each block publishes one class; the publisher p is scoped to it, and C names the class for the
// lambdas. A Default only tells the writer which value to leave out and sets nothing when a report
// is read, so it must equal what the platform control starts with. If the two differed, a property
// left out of the file would come back with the control's starting value instead of the one saved.
// Properties are read in the order they are written, which matters wherever one setter depends on
// another.
void PublishDialogControls()
{
    {
        using C = TrptLabelControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        // The label's automatic sizing, switched off in the constructor, is not published: the
        // size comes from the object's bounds, and WordWrap breaks the text within that width.
        p.Property("Alignment", [](C* c) { return c->Label()->GetAlignment(); },
                   [](C* c, TAlignment v) { c->Label()->SetAlignment(v); })
            .Default(taLeftJustify)
            .Property("WordWrap", [](C* c) { return c->Label()->GetWordWrap(); },
                      [](C* c, bool v) { c->Label()->SetWordWrap(v); })
            .Default(false);
        ParentColorProperty(p);
    }
    {
        using C = TrptEditControl;
        plat::Published<C> p;
        CaptionProperty(p, "Text");
        // Both defaults mean "off": a MaxLength of 0 sets no limit, and a PasswordChar of 0 shows
        // the text as typed.
        p.Property("MaxLength", [](C* c) { return c->Edit()->GetMaxLength(); },
                   [](C* c, Integer v) { c->Edit()->SetMaxLength(v); })
            .Default(0)
            .Property("PasswordChar", [](C* c) { return c->Edit()->GetPasswordChar(); },
                      [](C* c, Char v) { c->Edit()->SetPasswordChar(v); })
            .Default(Char(0))
            .Property("ReadOnly", [](C* c) { return c->Edit()->GetReadOnly(); },
                      [](C* c, bool v) { c->Edit()->SetReadOnly(v); })
            .Default(false);
        WindowColorProperty(p);
    }
    {
        using C = TrptMemoControl;
        plat::Published<C> p;
        // The text travels as Lines, so no caption property is published beside it, which would
        // store the same text twice. Lines is an object and has no Default to compare with.
        // WordWrap starts on, unlike a label's, so it is the value false that gets written.
        p.Property("Lines", [](C* c) { return c->Memo()->GetLines(); },
                   [](C* c, TStrings* v) { c->Memo()->SetLines(v); })
            .Property("ReadOnly", [](C* c) { return c->Memo()->GetReadOnly(); },
                      [](C* c, bool v) { c->Memo()->SetReadOnly(v); })
            .Default(false)
            .Property("ScrollBars", [](C* c) { return c->Memo()->GetScrollBars(); },
                      [](C* c, TScrollStyle v) { c->Memo()->SetScrollBars(v); })
            .Default(ssNone)
            .Property("WordWrap", [](C* c) { return c->Memo()->GetWordWrap(); },
                      [](C* c, bool v) { c->Memo()->SetWordWrap(v); })
            .Default(true);
        WindowColorProperty(p);
    }
    {
        using C = TrptButtonControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        // Cancel ties the button to Esc and Default to Enter. A ModalResult other than mrNone ends
        // the modal showing of the window with that result; with mrNone a click only raises the
        // button's events. The value is handled as a plain Integer, and OfType gives it the modal
        // result type for streams and the designer.
        p.Property("Cancel", [](C* c) { return c->Button()->GetCancel(); },
                   [](C* c, bool v) { c->Button()->SetCancel(v); })
            .Default(false)
            .Property("Default", [](C* c) { return c->Button()->GetDefault(); },
                      [](C* c, bool v) { c->Button()->SetDefault(v); })
            .Default(false)
            .Property("ModalResult", [](C* c) { return c->Button()->GetModalResult(); },
                      [](C* c, Integer v) { c->Button()->SetModalResult(v); })
            .OfType(plat::ModalResultTypeInfo())
            .Default(mrNone);
    }
    {
        using C = TrptCheckBoxControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        // For a check box taRightJustify puts the caption to the right of the box, the usual look,
        // so only a caption on the left is stored.
        p.Property("Alignment", [](C* c) { return c->CheckBox()->GetAlignment(); },
                   [](C* c, TAlignment v) { c->CheckBox()->SetAlignment(v); })
            .Default(taRightJustify)
            .Property("Checked", [](C* c) { return c->CheckBox()->GetChecked(); },
                      [](C* c, bool v) { c->CheckBox()->SetChecked(v); })
            .Default(false);
        ParentColorProperty(p);
    }
    {
        using C = TrptRadioButtonControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        p.Property("Alignment", [](C* c) { return c->RadioButton()->GetAlignment(); },
                   [](C* c, TAlignment v) { c->RadioButton()->SetAlignment(v); })
            .Default(taRightJustify)
            .Property("Checked", [](C* c) { return c->RadioButton()->GetChecked(); },
                      [](C* c, bool v) { c->RadioButton()->SetChecked(v); })
            .Default(false);
        ParentColorProperty(p);
    }
    {
        // The items before the chosen one: reading a file, the index needs its items.
        using C = TrptListBoxControl;
        plat::Published<C> p;
        // Sorted also has to come before ItemIndex, because sorting moves the items. With Pear and
        // Apple sorted to Apple and Pear, a saved index of 0 means Apple, and it is applied once
        // the list is in that order. An index of -1 means nothing is chosen and is not written.
        p.Property("Items", [](C* c) { return c->ListBox()->GetItems(); },
                   [](C* c, TStrings* v) { c->ListBox()->SetItems(v); })
            .Property("Sorted", [](C* c) { return c->ListBox()->GetSorted(); },
                      [](C* c, bool v) { c->ListBox()->SetSorted(v); })
            .Default(false)
            .Property("ItemIndex", [](C* c) { return c->ListBox()->GetItemIndex(); },
                      [](C* c, Integer v) { c->ListBox()->SetItemIndex(v); })
            .Default(-1);
        WindowColorProperty(p);
    }
    {
        using C = TrptComboBoxControl;
        plat::Published<C> p;
        // The order is that of the list box, with Text published after ItemIndex. Choosing an item
        // puts its text in the edit part, so a typed text that matches no item has to be set last
        // or it would be overwritten.
        p.Property("Items", [](C* c) { return c->ComboBox()->GetItems(); },
                   [](C* c, TStrings* v) { c->ComboBox()->SetItems(v); })
            .Property("Style", [](C* c) { return c->ComboBox()->GetStyle(); },
                      [](C* c, TComboBoxStyle v) { c->ComboBox()->SetStyle(v); })
            .Default(csDropDown)
            .Property("Sorted", [](C* c) { return c->ComboBox()->GetSorted(); },
                      [](C* c, bool v) { c->ComboBox()->SetSorted(v); })
            .Default(false)
            .Property("DropDownCount", [](C* c) { return c->ComboBox()->GetDropDownCount(); },
                      [](C* c, Integer v) { c->ComboBox()->SetDropDownCount(v); })
            .Default(8)
            .Property("ItemIndex", [](C* c) { return c->ComboBox()->GetItemIndex(); },
                      [](C* c, Integer v) { c->ComboBox()->SetItemIndex(v); })
            .Default(-1);
        // A drop-down list shows its chosen item: no text of its own to keep.
        CaptionProperty(p, "Text").Stored([](C* c) { return c->ComboBox()->GetStyle() != csDropDownList; });
        WindowColorProperty(p);
    }
    {
        using C = TrptGroupBoxControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        // Caption and colour are all the box adds; the controls placed on it are report objects of
        // their own with their own published members.
        ParentColorProperty(p);
    }
    {
        using C = TrptPanelControl;
        plat::Published<C> p;
        CaptionProperty(p, "Caption");
        // The defaults are those of a panel, not of a label: the caption is centred and the outer
        // edge raised. A flat panel is therefore stored with BevelOuter as bvNone, while a
        // BevelInner of bvNone is left out.
        p.Property("Alignment", [](C* c) { return c->Panel()->GetAlignment(); },
                   [](C* c, TAlignment v) { c->Panel()->SetAlignment(v); })
            .Default(taCenter)
            .Property("BevelInner", [](C* c) { return c->Panel()->GetBevelInner(); },
                      [](C* c, TBevelCut v) { c->Panel()->SetBevelInner(v); })
            .Default(bvNone)
            .Property("BevelOuter", [](C* c) { return c->Panel()->GetBevelOuter(); },
                      [](C* c, TBevelCut v) { c->Panel()->SetBevelOuter(v); })
            .Default(bvRaised);
        ParentColorProperty(p);
    }
}

void RegisterDialogControls()
{
    TrptObjectCollection* objects = GetObjectRegistry();
    // Only the class and its picture vary from row to row; rptDialogPageKind limits all of them to
    // dialog pages.
    for (const TControlKind& kind : ControlKinds())
        objects->RegisterObjectEx(kind.Class, nullptr, String(), String(), 0, kind.ImageIndex, rptDialogPageKind);
}

void UnregisterDialogControls()
{
    TrptObjectCollection* objects = GetObjectRegistry();
    for (const TControlKind& kind : ControlKinds()) {
        // Undone in two steps: the object leaves the designer's registry, then its class name is
        // withdrawn, after which a stream can no longer find the class by that name.
        objects->UnregisterObject(kind.Class);
        UnRegisterClass(kind.Class);
    }
}

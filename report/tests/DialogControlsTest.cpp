// The standard controls of dialog pages: each starts at its platform control's size on
// the page's window, names its type, is known by name and on the palette of dialog
// pages; what a report stores of them reads back from the file; and their script
// procedures run for the user's clicks and keys while the report runs.
#include "ReportBuilder.h"

#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/TypInfo.h"
#include "platform/stdctrls/ExtCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptDialogControls.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"

#include <optional>

namespace {

using namespace plat::test;

// Takes the standard dialog controls through creation, saving, reading back and a live dialog run,
// on a report whose one dialog page the fixture builds afresh for each test. Add puts named
// controls on that page or inside another control. ReadBack carries the report through a memory
// stream into a second one, where objects must be looked up by name, because the pointers kept
// from building still belong to the first. Tests that run a dialog queue the user's input with
// AnswerNextDialog before they call PrepareReport, which shows the dialog and consumes it;
// ScriptValue then reads what the script left.
class StandardDialogControls : public ReportBuilder {
protected:
    StandardDialogControls()
    {
        dialog = new TrptDialogPage(&report);
        dialog->SetName("Ask");
    }
    // Without On the control goes straight onto the page; with it the control nests, as in a group
    // box. The name matters beyond labelling: FindObject and the script reach the control by it.
    template <class C>
    C* Add(const char* Name, TrptComponent* On = nullptr)
    {
        auto* control = new C(On ? On : dialog);
        control->SetName(Name);
        return control;
    }
    // The report written and read back into Copy.
    void ReadBack(TrptReport& Copy)
    {
        TMemoryStream file;
        report.SaveToStream(&file);
        // Saving leaves the position at the end of the stream, so loading without this rewind
        // would find nothing to read.
        file.SetPosition(0);
        Copy.LoadFromStream(&file);
        // Problems met while loading are collected in the error log, so an incomplete load shows
        // up here with its text; the caller still goes on to its own checks.
        EXPECT_EQ(Copy.GetErrorLog()->Count(), 0) << Copy.GetErrorLog()->GetText();
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. For an unknown
    // name the failure is recorded and the text of the unset Variant is returned.
    String ScriptValue(const char* Name)
    {
        Variant value;
        EXPECT_TRUE(report.DoGetValue(Name, value)) << Name;
        return VarToStr(value);
    }

    TrptDialogPage* dialog;
};

TEST_F(StandardDialogControls, EachStartsAtItsControlsSizeOnThePageAndIsOnTheDialogPalette)
{
    // Wrapped is the platform class expected behind the report control, Image its picture index in
    // the registry, and TypeName the resource key of its caption, not the caption itself.
    struct Case {
        TClass Class;
        TClass Wrapped;
        Integer Image;
        const char* TypeName;
    };
    const Case cases[] = {
        {TrptLabelControl::StaticClass(), TLabel::StaticClass(), 41, "obLabelCtrl"},
        {TrptEditControl::StaticClass(), TEdit::StaticClass(), 42, "obEditCtrl"},
        {TrptMemoControl::StaticClass(), TMemo::StaticClass(), 43, "obMemoCtrl"},
        {TrptButtonControl::StaticClass(), TButton::StaticClass(), 44, "obButtonCtrl"},
        {TrptCheckBoxControl::StaticClass(), TCheckBox::StaticClass(), 45, "obCheckBoxCtrl"},
        {TrptRadioButtonControl::StaticClass(), TRadioButton::StaticClass(), 46, "obRadioButtonCtrl"},
        {TrptListBoxControl::StaticClass(), TListBox::StaticClass(), 47, "obListBoxCtrl"},
        {TrptComboBoxControl::StaticClass(), TComboBox::StaticClass(), 48, "obComboBoxCtrl"},
        {TrptGroupBoxControl::StaticClass(), TGroupBox::StaticClass(), 49, "obGroupBoxCtrl"},
        {TrptPanelControl::StaticClass(), TPanel::StaticClass(), 50, "obPanelCtrl"},
    };
    TrptObjectCollection* registry = GetObjectRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Class->Name);
        // Report files name their elements by class, so the lookup by name has to lead back to
        // this very class.
        EXPECT_EQ(FindClass(c.Class->Name), c.Class);
        auto* control = static_cast<TrptDialogControl*>(CreateObject(c.Class, dialog));
        ASSERT_NE(control, nullptr);
        // The controls of earlier rounds stay on the same page, so each one needs a name of its
        // own.
        control->CreateUniqueName();
        TControl* wrapped = control->GetControl();
        ASSERT_NE(wrapped, nullptr);
        EXPECT_EQ(wrapped->ClassType(), c.Wrapped);
        EXPECT_EQ(wrapped->GetParent(), dialog->GetForm());
        // The expected size comes from a bare platform control instead of fixed numbers. It is
        // created without an owner, so the unique_ptr has to free it.
        std::unique_ptr<TControl> fresh(static_cast<TControl*>(CreateObject(c.Wrapped, nullptr)));
        EXPECT_EQ(control->GetWidth(), fresh->GetWidth());
        EXPECT_EQ(control->GetHeight(), fresh->GetHeight());
        // Two sizes of zero would pass the comparisons above; the product rules that out.
        EXPECT_GT(control->GetWidth() * control->GetHeight(), 0);
        EXPECT_EQ(control->TypeCaption(), GetResources()->Get(c.TypeName));
        // If the resource lookup handed back the key itself, the check above would still pass;
        // this one would not.
        EXPECT_NE(control->TypeCaption(), c.TypeName);
        // The loop runs through the whole registry without stopping at a match, so a class
        // registered twice gives 2. A class that is absent gives 0, where the checks inside the
        // loop would simply not run.
        Integer entries = 0;
        for (Integer i = 0; i < registry->GetCount(); ++i) {
            const TrptObjectItem* item = registry->GetItem(i);
            if (item->ObjectClass != c.Class) continue;
            ++entries;
            // Compared for equality, so a control offered on further kinds of page as well would
            // fail.
            EXPECT_EQ(item->PageKinds, rptDialogPageKind);
            EXPECT_EQ(item->ImageIndex, c.Image);
            EXPECT_TRUE(item->Category.empty());
        }
        EXPECT_EQ(entries, 1);
    }
    // The group box and the panel take controls; the others do not.
    EXPECT_TRUE(Add<TrptGroupBoxControl>("Box")->GetControl()->GetControlStyle().Contains(csAcceptsControls));
    EXPECT_TRUE(Add<TrptPanelControl>("Plate")->GetControl()->GetControlStyle().Contains(csAcceptsControls));
    EXPECT_FALSE(Add<TrptEditControl>("Field")->GetControl()->GetControlStyle().Contains(csAcceptsControls));
}

// What the report stores of each control, set through its published members, comes back
// from the file; a control on a group box stays on it, in its order.
TEST_F(StandardDialogControls, TheirPropertiesReadBackFromTheReportFile)
{
    // Properties are set and read by their published names. Each case has a control of its own, so
    // one setting cannot influence another.
    struct Case {
        TClass Class;
        const char* Name;
        const char* Property;
        Variant Value;
    };
    const Case cases[] = {
        {TrptLabelControl::StaticClass(), "Label1", "Caption", Variant(String("金额:"))},
        {TrptLabelControl::StaticClass(), "Label2", "Alignment", Variant(String("taRightJustify"))},
        {TrptLabelControl::StaticClass(), "Label3", "WordWrap", Variant(true)},
        {TrptEditControl::StaticClass(), "Edit1", "Text", Variant(String("12.5"))},
        {TrptEditControl::StaticClass(), "Edit2", "MaxLength", Variant(Integer(8))},
        {TrptEditControl::StaticClass(), "Edit3", "ReadOnly", Variant(true)},
        {TrptEditControl::StaticClass(), "Edit4", "Color", Variant(Integer(clInfoBk))},
        {TrptMemoControl::StaticClass(), "Memo1", "ScrollBars", Variant(String("ssVertical"))},
        {TrptMemoControl::StaticClass(), "Memo2", "WordWrap", Variant(false)},
        {TrptButtonControl::StaticClass(), "Button1", "Caption", Variant(String("确定"))},
        {TrptButtonControl::StaticClass(), "Button2", "ModalResult", Variant(Integer(mrOk))},
        {TrptButtonControl::StaticClass(), "Button3", "Default", Variant(true)},
        {TrptButtonControl::StaticClass(), "Button4", "Cancel", Variant(true)},
        {TrptCheckBoxControl::StaticClass(), "CheckBox1", "Checked", Variant(true)},
        {TrptCheckBoxControl::StaticClass(), "CheckBox2", "Alignment", Variant(String("taLeftJustify"))},
        {TrptRadioButtonControl::StaticClass(), "RadioButton1", "Checked", Variant(true)},
        {TrptListBoxControl::StaticClass(), "ListBox1", "Sorted", Variant(true)},
        {TrptComboBoxControl::StaticClass(), "ComboBox1", "Style", Variant(String("csDropDownList"))},
        {TrptComboBoxControl::StaticClass(), "ComboBox2", "Text", Variant(String("现金"))},
        {TrptComboBoxControl::StaticClass(), "ComboBox3", "DropDownCount", Variant(Integer(12))},
        {TrptGroupBoxControl::StaticClass(), "GroupBox1", "Caption", Variant(String("付款"))},
        {TrptPanelControl::StaticClass(), "Panel1", "BevelOuter", Variant(String("bvLowered"))},
    };
    Extended top = 0;
    std::vector<String> expected;
    for (const Case& c : cases) {
        auto* control = static_cast<TrptDialogControl*>(CreateObject(c.Class, dialog));
        control->SetName(c.Name);
        // The first control lies at 5, the second at 10 and so on, so no two cases share a height.
        control->SetTop(top += 5);
        const String before = VarToStr(GetPropValue(control, c.Property));
        SetPropValue(control, c.Property, c.Value);
        // Kept as the getter returns it, not as the table states it, so the later comparison does
        // not depend on how the setter converts a value. The entries stay in the order of the
        // cases and are matched by index after loading.
        expected.push_back(VarToStr(GetPropValue(control, c.Property)));
        // A value equal to the starting one would prove nothing: a file that lost the property
        // would still read back the same.
        EXPECT_NE(expected.back(), before) << c.Name;
    }
    // Items before the index that picks one of them.
    auto* list = Add<TrptListBoxControl>("ListBox9");
    list->ListBox()->GetItems()->SetText("现金\r\n刷卡\r\n");
    list->ListBox()->SetItemIndex(1);
    auto* combo = Add<TrptComboBoxControl>("ComboBox9");
    combo->ComboBox()->SetStyle(csDropDownList);
    combo->ComboBox()->GetItems()->SetText("一\r\n二\r\n三\r\n");
    // Indexes count from zero, so 2 picks the third item, 三, which is the text expected after
    // loading.
    combo->ComboBox()->SetItemIndex(2);
    auto* memo = Add<TrptMemoControl>("Memo9");
    memo->Memo()->GetLines()->SetText("第一行\r\n第二行\r\n");
    // A group box with two controls in an order other than their creation's.
    auto* box = Add<TrptGroupBoxControl>("Box");
    box->SetBounds(200, 10, 150, 100);
    auto* second = Add<TrptEditControl>("Second", box);
    auto* first = Add<TrptEditControl>("First", box);
    // Creation gives Second, First; the exchange makes it First, Second. A file written or read in
    // creation order would therefore fail the checks on Child(0) and Child(1).
    box->GetObjects()->Exchange(0, 1);
    (void)second;
    (void)first;

    TrptReport copy{nullptr};
    ReadBack(copy);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        TrptComponent* back = copy.FindObject(c.Name);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ClassType(), c.Class);
        EXPECT_EQ(VarToStr(GetPropValue(back, c.Property)), expected[i]);
    }
    auto* listBack = static_cast<TrptListBoxControl*>(copy.FindObject("ListBox9"));
    EXPECT_EQ(listBack->ListBox()->GetItems()->Count(), 2);
    EXPECT_EQ(listBack->ListBox()->GetItemIndex(), 1);
    auto* comboBack = static_cast<TrptComboBoxControl*>(copy.FindObject("ComboBox9"));
    EXPECT_EQ(comboBack->ComboBox()->GetItemIndex(), 2);
    // Creates the combo box's window before its text is read, so the check covers the selection as
    // it stands in a real window and not just the stored index.
    comboBack->ComboBox()->HandleNeeded();
    EXPECT_EQ(comboBack->ComboBox()->GetText(), "三");
    EXPECT_EQ(static_cast<TrptMemoControl*>(copy.FindObject("Memo9"))->Memo()->GetLines()->Get(1), "第二行");
    auto* boxBack = static_cast<TrptGroupBoxControl*>(copy.FindObject("Box"));
    ASSERT_EQ(boxBack->ChildCount(), 2);
    EXPECT_EQ(boxBack->Child(0)->GetName(), "First");
    EXPECT_EQ(boxBack->Child(1)->GetName(), "Second");
    // Nesting has to be restored on both levels: in the report's objects and in the platform
    // controls, where the parent is the box's control and not the page's window.
    EXPECT_EQ(static_cast<TrptDialogControl*>(boxBack->Child(0))->GetControl()->GetParent(), boxBack->GetControl());
}

// A control shows its hint as the dialog's window does until it is told otherwise; the
// file keeps ShowHint only for a control that was told.
TEST_F(StandardDialogControls, ShowHintIsKeptOnlyOnceSetOnTheControl)
{
    struct Case {
        const char* Name;
        // Empty means the setter is not called at all, which is a different case from calling it
        // with true.
        std::optional<bool> Set;
        const char* Written;   // the attribute in the file; nullptr: none
        bool Shown;            // the control's ShowHint read back
    };
    const Case cases[] = {
        {"Untold", std::nullopt, nullptr, true},
        // As the window: nothing to tell.
        {"TurnedOn", true, nullptr, true},
        {"TurnedOff", false, "ShowHint=\"False\"", false},
    };
    for (const Case& c : cases) {
        auto* edit = Add<TrptEditControl>(c.Name);
        EXPECT_TRUE(edit->GetShowHint()) << c.Name;
        if (c.Set) edit->SetShowHint(*c.Set);
    }
    TStringStream file;
    // This copy of the file is for looking at the attributes as text; ReadBack below saves the
    // report once more for loading.
    report.SaveToStream(&file);
    const String text = file.DataString();
    TrptReport copy{nullptr};
    ReadBack(copy);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const size_t at = text.find(String("Name=\"") + c.Name + "\"");
        ASSERT_NE(at, String::npos);
        // Cuts from the name to the end of the tag, so a ShowHint belonging to another control
        // cannot match. For TurnedOff the piece starts at Name="TurnedOff" and must hold
        // ShowHint="False" before the next '>'.
        const String element = text.substr(at, text.find('>', at) - at);
        if (c.Written)
            EXPECT_NE(element.find(c.Written), String::npos) << element;
        else
            EXPECT_EQ(element.find("ShowHint"), String::npos) << element;
        auto* back = static_cast<TrptEditControl*>(copy.FindObject(c.Name));
        ASSERT_NE(back, nullptr);
        // Untold and TurnedOn have no attribute to read, so their true comes from the window
        // again.
        EXPECT_EQ(back->GetShowHint(), c.Shown);
    }
}

// During a run the controls' script procedures hear the user: the button's click reads
// what was typed into the edit box before the button closes the page.
// A combo box read from a report file shows its saved text when the report runs its
// dialog, and the file saved afterwards still holds the text.
TEST_F(StandardDialogControls, AComboBoxShowsItsSavedTextInTheRunningDialog)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"[ComboBox1.Text] / [ComboBox2.Text]");
    auto* plain = Add<TrptComboBoxControl>("ComboBox1");
    // The text is deliberately the same as the control's name; it must still be shown and written,
    // not passed over as a default.
    plain->SetCaption("ComboBox1");
    auto* listed = Add<TrptComboBoxControl>("ComboBox2");
    listed->SetTop(30);
    listed->ComboBox()->GetItems()->SetText("现金\r\n刷卡\r\n");
    listed->SetCaption("刷卡");
    auto* ok = Add<TrptButtonControl>("Ok");
    ok->SetTop(60);
    ok->Button()->SetModalResult(mrOk);
    TrptReport copy{nullptr};
    ReadBack(copy);
    std::vector<String> shown;
    // The run is that of the copy, so the controls are looked up there; plain, listed and ok
    // belong to the report that was only saved. The texts are taken before the click, which closes
    // the page.
    AnswerNextDialog([&](TCustomForm*) {
        for (const char* name : {"ComboBox1", "ComboBox2"})
            shown.push_back(static_cast<TrptComboBoxControl*>(copy.FindObject(name))->ComboBox()->GetText());
        Click(static_cast<TrptButtonControl*>(copy.FindObject("Ok"))->GetControl());
    });
    EXPECT_TRUE(copy.PrepareReport()) << copy.GetErrorLog()->GetText();
    // Zero shows that the dialog really opened; otherwise the queued answer would still be
    // waiting.
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(shown, (std::vector<String>{"ComboBox1", "刷卡"}));
    TMemoryStream again;
    copy.SaveToStream(&again);
    // The stream's memory has no terminating zero, so the length is passed along.
    const String xml(static_cast<const char*>(again.Memory()), size_t(again.GetSize()));
    EXPECT_NE(xml.find("Text=\"ComboBox1\""), String::npos) << xml;
}

TEST_F(StandardDialogControls, TheirScriptProceduresRunForTheUsersInput)
{
    Memo(Band<TrptReportTitle>("Title1", 0, 20), "Memo1", u"total");
    auto* amount = Add<TrptEditControl>("Amount");
    amount->SetBounds(10, 10, 100, 21);
    // Starts the box empty, so what is typed becomes its whole text.
    amount->SetCaption("");
    // Events hold the name of a script procedure as text; it has to match a procedure declared in
    // the script below.
    amount->OnEnter = "AmountEnter";
    amount->OnKeyPress = "AmountKeyPress";
    auto* ok = Add<TrptButtonControl>("Ok");
    ok->SetBounds(10, 40, 75, 25);
    ok->Button()->SetModalResult(mrOk);
    // The button has both a modal result and a click procedure. The trace ends with the
    // procedure's entry, so it ran although the same click closes the page.
    ok->OnClick = "OkClick";
    auto* note = Add<TrptLabelControl>("Note");
    note->SetBounds(120, 10, 60, 17);
    note->OnClick = "NoteClick";
    report.GetScriptText()->SetText(
        "var Trace: String;\r\n"
        "procedure AmountEnter(Sender: TObject); begin Trace := Trace + 'enter;' end;\r\n"
        "procedure AmountKeyPress(Sender: TObject; var Key: String);\r\n"
        "begin if Key = ',' then Key := '.' end;\r\n"
        "procedure NoteClick(Sender: TObject); begin Trace := Trace + 'note;' end;\r\n"
        "procedure OkClick(Sender: TObject); begin Trace := Trace + 'ok ' + Amount.Text + ';' end;\r\n"
        "begin end.");
    AnswerNextDialog([&](TCustomForm*) {
        // Puts the focus into the edit box, so the keys typed next go there, and sets off the
        // enter procedure.
        Click(amount->GetControl());
        // Each key passes through AmountKeyPress: 2 and 5 stay as they are, the comma becomes a
        // point, and the box holds 2.5.
        TypeText("2,5");
        Click(note->GetControl());
        Click(ok->GetControl());
    });
    EXPECT_TRUE(report.PrepareReport()) << report.GetErrorLog()->GetText();
    EXPECT_EQ(PendingAnswers(), 0);
    EXPECT_EQ(amount->GetCaption(), "2.5");
    // A single enter shows that clicking the label did not take the focus away and bring it back.
    // The last entry shows that the script read the text after the key had been replaced.
    EXPECT_EQ(ScriptValue("Trace"), "enter;note;ok 2.5;");
}

} // namespace

// The standard component editors: the editor each object class gets, the context-menu
// items per kind of object, band kind and selection, the commands over the selection
// (protected objects untouched), what a double click opens, and the palette entries of
// the standard objects.
#include "EditorFixture.h"
#include "SurfaceFixture.h"

#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptMemoEditor.h"
#include "designer/editors/rptStdCompEditors.h"
#include "designer/editors/rptSysMemoEditor.h"
#include "designer/surface/rptUnicodeCtrls.h"
#include "designer/tools/rptCodeUtils.h"
#include "platform/core/Strings.h"
#include "platform/stdctrls/Menus.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"
#include "script/Script.h"

#include <initializer_list>

using namespace plat::test;

namespace {

class StdCompEditors : public edtest::EditorTest {
protected:
    StdCompEditors()
    {
        // Both memos already exist here, because member initializers run before the constructor's
        // body, and the band they sit on comes from the base class.
        memo1->SetName("Memo1");
        memo2->SetName("Memo2");
    }

    // Selects the objects, as the designer does before it asks an editor.
    void Select(std::initializer_list<TrptComponent*> Objects)
    {
        // Commands work on this list rather than on the object the editor was made for, so a
        // leftover object from an earlier step would be changed too.
        designer->GetSelectedObjects()->Clear();
        for (TrptComponent* object : Objects) designer->GetSelectedObjects()->Add(object);
    }

    // Makes a new editor for each call, and the caller owns it. The menu handed over belongs to
    // the fixture and is the one that GetMenuItems fills.
    std::unique_ptr<TrptComponentEditor> EditorOf(TrptComponent* Object)
    {
        return std::unique_ptr<TrptComponentEditor>(
            GetComponentEditorRegistry()->GetComponentEditor(Object, designer.get(), &menu));
    }

    // The object's menu items as "key:tag" (a checked item with "+" after its tag, "-"
    // for a separator), from the captions' resource keys.
    std::vector<String> MenuOf(TrptComponent* Object)
    {
        // The menu is shared by all calls, and the items of the last object would otherwise come
        // first.
        menu.GetItems()->Clear();
        // The editor is gone at the end of this statement. The items stay, as they belong to the
        // menu, and only their captions, tags and check marks are read below.
        EditorOf(Object)->GetMenuItems();
        std::vector<String> items;
        for (Integer i = 0; i < menu.GetItems()->GetCount(); ++i) {
            TMenuItem* item = menu.GetItems()->GetItems(i);
            if (item->GetCaption() == "-") {
                items.push_back("-");
                continue;
            }
            // Stays "?" for a caption that matches none of the known keys, so an unexpected item
            // makes the comparison fail visibly instead of being dropped.
            String key = "?";
            for (const char* k : kMenuKeys)
                if (GetResources()->Get(k) == item->GetCaption()) key = k;
            // Word wrap switched on, for example, becomes "mvWWrap:4+". The tag is the number that
            // Execute takes for the same command.
            items.push_back(key + ":" + IntToStr(item->GetTag()) + (item->GetChecked() ? "+" : ""));
        }
        return items;
    }

    // Each key whose caption a menu may show must be listed here. If two keys had the same
    // caption, the later one would be reported.
    static constexpr const char* kMenuKeys[] = {
        "mvShift",   "mvShiftOver", "mvVisible",     "mvPrintable",    "mvFormat",          "mvClear",
        "mvAutoWidth", "mvWWrap",   "mvSuppress",    "mvHideZ",        "mvExpr",            "mvHTML",
        "mvStretch", "mvStretchToMax", "lvDiagonal", "pvAutoSize",     "pvCenter",          "pvAspect",
        "bvSplit",   "bvKeepChild", "bvPrintChild",  "bvStartPage",    "bvPrintIfEmpty",    "bvFooterAfterEach",
        "bvKeepDetail", "bvKeepFooter", "bvKeepHeader", "bvReprint",   "bvOnFirst",         "bvOnLast",
        "bvKeepGroup", "bvDrillDown", "bvResetPageNo", "srParent"};

    TPopupMenu menu{nullptr};
    TrptMemoView* memo1 = new TrptMemoView(masterData);
    TrptMemoView* memo2 = new TrptMemoView(masterData);
};

using Items = std::vector<String>;

// The four items shared by the view objects, with the check marks of a newly made object. Their
// tags start at 50, clear of the numbers that the derived editors use for their own items.
const Items kViewItems = {"mvShift:50+", "mvShiftOver:51", "mvVisible:52+", "mvPrintable:53+"};

// First is taken by value, so the constant lists passed in stay unchanged.
Items Then(Items First, const Items& Second)
{
    First.insert(First.end(), Second.begin(), Second.end());
    return First;
}

// Every class of the registration list finds the editor it was registered with; classes
// without one of their own find their nearest ancestor's, the report library's view
// editor included.
TEST_F(StdCompEditors, EachClassFindsItsEditor)
{
    auto* dmpPage = new TrptDMPPage(report.get());
    auto* subreportPage = new TrptReportPage(report.get());
    auto* subreport = new TrptSubreport(masterData);
    subreport->SetPage(subreportPage);
    // Made without an owner, so nothing else frees it and the pointer on the next line has to. The
    // other objects are created on a page, band or report.
    auto* control = new TrptTestButtonControl(nullptr);
    std::unique_ptr<TrptTestButtonControl> controlOwner(control);
    const struct {
        TrptComponent* object;
        TClass editor;
    } cases[] = {
        {page, TrptPageEditor::StaticClass()},
        {dmpPage, TrptPageEditor::StaticClass()},
        {new TrptShapeView(masterData), TrptViewEditor::StaticClass()},
        {memo1, TrptMemoEditor::StaticClass()},
        {new TrptSysMemoView(masterData), TrptSysMemoEditor::StaticClass()},
        {new TrptDMPMemoView(masterData), TrptMemoEditor::StaticClass()},
        {new TrptLineView(masterData), TrptLineEditor::StaticClass()},
        {new TrptDMPLineView(masterData), TrptLineEditor::StaticClass()},
        {new TrptDMPCommand(masterData), TrptViewEditor::StaticClass()},
        {new TrptPictureView(masterData), TrptPictureEditor::StaticClass()},
        {new TrptReportTitle(page), TrptBandEditor::StaticClass()},
        {new TrptChild(page), TrptBandEditor::StaticClass()},
        {masterData, TrptDataBandEditor::StaticClass()},
        {new TrptDetailData(page), TrptDataBandEditor::StaticClass()},
        {new TrptHeader(page), TrptHeaderEditor::StaticClass()},
        {new TrptPageHeader(page), TrptPageHeaderEditor::StaticClass()},
        {new TrptPageFooter(page), TrptPageFooterEditor::StaticClass()},
        {new TrptGroupHeader(page), TrptGroupHeaderEditor::StaticClass()},
        {new TrptColumnHeader(page), TrptColumnHeaderEditor::StaticClass()},
        {new TrptColumnFooter(page), TrptColumnFooterEditor::StaticClass()},
        {new TrptOverlay(page), TrptOverlayEditor::StaticClass()},
        {control, TrptDialogControlEditor::StaticClass()},
        {subreport, TrptSubreportEditor::StaticClass()},
    };
    for (const auto& c : cases) {
        auto editor = EditorOf(c.object);
        // Stops the test if no editor was found, because the next line uses the pointer.
        ASSERT_NE(editor, nullptr) << c.object->ClassName();
        // Compares the exact class. An editor that merely descends from the expected one, such as
        // a memo editor for a shape, would not do.
        EXPECT_EQ(editor->ClassType(), c.editor) << c.object->ClassName();
    }
    // The view editor has one entry, the report library's.
    Integer viewEntries = 0;
    // Counts the registrations for the view class itself. Two of them would mean that the
    // designer's list had added its own next to the report library's.
    TrptComponentEditorCollection* registry = GetComponentEditorRegistry();
    for (Integer i = 0; i < registry->GetCount(); ++i)
        if (registry->GetItem(i)->ComponentClass == TrptView::StaticClass()) ++viewEntries;
    EXPECT_EQ(viewEntries, 1);
}

TEST_F(StdCompEditors, ObjectMenusPutTheirItemsBeforeTheViewItems)
{
    // These two settings give the "+" of tags 4 and 41 in the list. The "+" of tag 7 is there
    // without any setting.
    memo1->SetWordWrap(true);
    memo1->SetStretchMode(smMaxHeight);
    const Items memoItems = {"mvFormat:1",   "mvClear:2",   "-",          "mvAutoWidth:3", "mvWWrap:4+",
                             "mvSuppress:5", "mvHideZ:6",   "mvExpr:7+",  "mvHTML:8",      "-",
                             "mvStretch:40", "mvStretchToMax:41+"};
    // Unlike the band items further on, the memo items stay complete with more than one object
    // selected.
    Select({memo1, memo2});
    EXPECT_EQ(MenuOf(memo1), Then(memoItems, kViewItems));

    auto* dmpMemo = new TrptDMPMemoView(masterData);
    Items dmpItems = MenuOf(dmpMemo);
    EXPECT_EQ(std::count(dmpItems.begin(), dmpItems.end(), "mvHTML:8"), 0);
    // Only the HTML item is missing: 12 entries of an ordinary memo less 1, plus the 4 view items,
    // make 15.
    EXPECT_EQ(dmpItems.size(), memoItems.size() - 1 + kViewItems.size());

    auto* line = new TrptLineView(masterData);
    line->SetDiagonal(true);
    // The stretch item has tag 1 here, 40 for memos and 10 for bands. A tag means something only
    // to the editor that made the item.
    EXPECT_EQ(MenuOf(line), Then({"lvDiagonal:0+", "mvStretch:1"}, kViewItems));
    // The line for dot-matrix pages has no diagonal item, though it shares the editor class with
    // the ordinary line.
    EXPECT_EQ(MenuOf(new TrptDMPLineView(masterData)), Then({"mvStretch:1"}, kViewItems));

    auto* picture = new TrptPictureView(masterData);
    EXPECT_EQ(MenuOf(picture), Then({"pvAutoSize:0", "mvStretch:1+", "pvCenter:2", "pvAspect:3+", "-"}, kViewItems));
}

// The band items depend on the band's kind, on a vertical band, and need a single
// selection.
TEST_F(StdCompEditors, BandMenusByKindAndSelection)
{
    // A vertical master data band loses the items for stretching, splitting and keeping together
    // that the horizontal one has, and keeps those for the child, the new page, the empty print
    // and the footer.
    auto* vertical = new TrptMasterData(page);
    vertical->SetVertical(true);
    auto* groupHeader = new TrptGroupHeader(page);
    // Checks one of the header's own items in advance, which gives "bvResetPageNo:3+" below.
    groupHeader->ResetPageNumbers = true;
    // Tags 10 to 14 are the items bands have in common, in a fixed order, and each kind leaves out
    // those that do not apply. Items special to a kind are numbered from 0, so tag 0 is a
    // different command for a page header, a header and a group header.
    const struct {
        TrptBand* band;
        Items items;
    } cases[] = {
        {new TrptReportTitle(page), {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13", "bvStartPage:14"}},
        {new TrptPageHeader(page), {"mvStretch:10", "bvPrintChild:13", "bvOnFirst:0+"}},
        {new TrptPageFooter(page), {"bvOnFirst:0+", "bvOnLast:1+"}},
        {new TrptFooter(page), {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13"}},
        {new TrptGroupFooter(page), {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13"}},
        {new TrptHeader(page),
         {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13", "bvStartPage:14", "bvReprint:0"}},
        {masterData,
         {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13", "bvStartPage:14", "bvPrintIfEmpty:0",
          "bvFooterAfterEach:1", "bvKeepDetail:2", "bvKeepFooter:3", "bvKeepHeader:4"}},
        {vertical, {"bvPrintChild:13", "bvStartPage:14", "bvPrintIfEmpty:0", "bvFooterAfterEach:1"}},
        {groupHeader,
         {"mvStretch:10", "bvSplit:11", "bvKeepChild:12", "bvPrintChild:13", "bvStartPage:14", "bvKeepGroup:0",
          "bvReprint:1", "bvDrillDown:2", "bvResetPageNo:3+"}},
        {new TrptColumnHeader(page), {"mvStretch:10"}},
        {new TrptColumnFooter(page), {}},
        {new TrptOverlay(page), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band->ClassName());
        // Stretching and splitting are switched off first, so that tags 10 and 11 carry no check
        // mark whatever a band class starts with.
        c.band->SetStretched(false);
        c.band->SetAllowSplit(false);
        Select({c.band});
        EXPECT_EQ(MenuOf(c.band), c.items);
        // A second object in the selection empties the menu completely, even though it is a memo
        // and not another band.
        Select({c.band, memo1});
        EXPECT_EQ(MenuOf(c.band), Items{});
    }
}

// A command reaches every selected object of its kind but the protected one; a memo
// command reports a change even when only the view step or only the memos acted.
TEST_F(StdCompEditors, CommandsSkipProtectedObjects)
{
    // Protected against changes but still selected, so each command meets it between two objects
    // that it may change.
    memo2->SetRestrictions({rfDontModify});
    auto* memo3 = new TrptMemoView(masterData);
    Select({memo1, memo2, memo3});
    // One editor serves all the commands. It reads the selection on each call instead of keeping
    // what it found when it was made.
    auto editor = EditorOf(memo1);
    // Each reader returns true once the command has taken effect, also for commands that switch
    // something off: tag 52 unchecked has to leave the memo invisible. The order matters for the
    // stretch pair, since tag 40 sets the actual height that tag 41 unchecked then takes back to
    // no stretching.
    const struct {
        Integer tag;
        bool checked;
        std::function<bool(TrptMemoView*)> read;
        bool changed;
    } cases[] = {
        {4, true, [](TrptMemoView* m) { return m->GetWordWrap(); }, true},
        {3, true, [](TrptMemoView* m) { return m->GetAutoWidth(); }, true},
        {40, true, [](TrptMemoView* m) { return m->GetStretchMode() == smActualHeight; }, true},
        {41, false, [](TrptMemoView* m) { return m->GetStretchMode() == smDontStretch; }, true},
        {52, false, [](TrptMemoView* m) { return !m->GetVisible(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        // The protected memo is compared with its own earlier state, as a reader may already be
        // true for it: it was never stretched by tag 40, for instance.
        const bool before = c.read(memo2);
        EXPECT_TRUE(editor->Execute(c.tag, c.checked));
        EXPECT_EQ(c.read(memo1), c.changed);
        EXPECT_EQ(c.read(memo3), c.changed);
        EXPECT_EQ(c.read(memo2), before);
    }
    memo1->SetText(u"text");
    memo2->SetText(u"kept");
    // Tag 2 clears the text. The protected memo keeps its own, which reads back with the line end
    // that the memo's text gains when it is stored.
    EXPECT_TRUE(editor->Execute(2, false));
    EXPECT_EQ(memo1->GetText(), u"");
    EXPECT_EQ(memo2->GetText(), u"kept\r\n");

    Select({memo2});
    // With nothing but a protected object selected there is no change to report, so the result is
    // false.
    EXPECT_FALSE(editor->Execute(4, false));

    // Bands act on the first selected band; a protected one is left alone.
    auto* groupHeader = new TrptGroupHeader(page);
    Select({groupHeader});
    auto bandEditor = EditorOf(groupHeader);
    // Checking the reset of page numbers also switches on the new page for the group. Unchecking
    // it below leaves the new page as it is, so the two are not a plain pair.
    EXPECT_TRUE(bandEditor->Execute(3, true));
    EXPECT_TRUE(groupHeader->ResetPageNumbers);
    EXPECT_TRUE(groupHeader->GetStartNewPage());
    EXPECT_TRUE(bandEditor->Execute(3, false));
    EXPECT_FALSE(groupHeader->ResetPageNumbers);
    EXPECT_TRUE(groupHeader->GetStartNewPage());
    // Tag 11 is one of the common band items, handled for the group header in the same call as its
    // own tags 0 to 3.
    EXPECT_TRUE(bandEditor->Execute(11, true));
    EXPECT_TRUE(groupHeader->GetAllowSplit());
    groupHeader->SetRestrictions({rfDontModify});
    EXPECT_FALSE(bandEditor->Execute(11, false));
    EXPECT_TRUE(groupHeader->GetAllowSplit());
    // An overlay has an empty menu, and a common band tag sent to its editor reports no change.
    EXPECT_FALSE(EditorOf(new TrptOverlay(page))->Execute(10, true));
}

TEST_F(StdCompEditors, TheFormatItemAsksOnceAndCancelChangesNothing)
{
    Select({memo1, memo2});
    auto editor = EditorOf(memo1);
    // Cancel has to come first: once the format has been accepted, the memos would no longer show
    // that a cancelled dialog leaves them as text.
    for (TModalResult result : {mrCancel, mrOk}) {
        // Set before Execute, which does not return while the dialog is open. The result is
        // captured by value, because the function runs later, from inside the dialog.
        AnswerNextDialog([result](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptFormatEditorForm*>(form);
            ASSERT_NE(dialog, nullptr);
            // A category and a format are picked in both rounds, so the cancelled round really has
            // a choice to throw away.
            ClickItem(dialog->CategoryLB, 1);
            ClickItem(dialog->FormatLB, 1);
            dialog->SetModalResult(result);
        });
        EXPECT_EQ(editor->Execute(1, false), result == mrOk);
        // Looks at the second memo, not at the one the editor was made for, to see that the choice
        // reaches the whole selection.
        EXPECT_EQ(memo2->GetDisplayFormat()->GetKind() != fkText, result == mrOk);
    }
    // One dialog supplies the format of both memos, so their format strings must agree.
    EXPECT_EQ(memo1->GetDisplayFormat()->GetFormatStr(), memo2->GetDisplayFormat()->GetFormatStr());
}

// Editing a bound text in the memo dialog unbinds it; cancel keeps text and binding.
TEST_F(StdCompEditors, TheMemoDialogUnbindsTheEditedText)
{
    // The memo is bound to a field and its text is the matching expression. Typing another text
    // has to break that link, or the field would still count as the memo's source.
    memo1->SetDataSet(sales);
    memo1->SetDataField("Amount");
    memo1->SetText(u"[Sales.\"Amount\"]");
    auto editor = EditorOf(memo1);
    ASSERT_TRUE(editor->HasEditor());
    // Cancelling comes first, while the memo is still bound. The accepted round then replaces the
    // text and the binding together.
    for (TModalResult result : {mrCancel, mrOk}) {
        AnswerNextDialog([result](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptMemoEditorForm*>(form);
            ASSERT_NE(dialog, nullptr);
            SetMemoWideText(dialog->GetTextBox(), u"总计");
            dialog->SetModalResult(result);
        });
        EXPECT_EQ(editor->Edit(), result == mrOk);
    }
    // The text comes back with the line end that closes its only line, though none was typed.
    EXPECT_EQ(memo1->GetText(), u"总计\r\n");
    EXPECT_EQ(memo1->GetDataField(), "");
}

// The system-text dialog takes and gives back wide text: characters the 8-bit code page
// lacks stay.
TEST_F(StdCompEditors, TheSystemTextDialogKeepsWideText)
{
    auto* sysMemo = new TrptSysMemoView(masterData);
    // Two Thai letters next to a system variable, so that one string holds both wide and plain
    // characters.
    const WideString text = u"\u0E01\u0E02 [PAGE#]";
    sysMemo->SetText(text);
    auto editor = EditorOf(sysMemo);
    ASSERT_TRUE(editor->HasEditor());
    AnswerNextDialog([](TCustomForm* form) {
        auto* dialog = dynamic_cast<TrptSysMemoEditorForm*>(form);
        ASSERT_NE(dialog, nullptr);
        // The dialog is accepted without being touched. The text has to pass into the edit box and
        // back out unharmed for the comparison at the end to hold.
        dialog->SetModalResult(mrOk);
    });
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(sysMemo->GetText(), text + u"\r\n");
}

TEST_F(StdCompEditors, SubreportsOpenTheirPagesAndTheirPagesHaveNoDialog)
{
    auto* subreportPage = new TrptReportPage(report.get());
    auto* subreport = new TrptSubreport(masterData);
    subreport->SetPage(subreportPage);
    // False although something happened: the designer now shows the subreport's page, but the
    // report itself was not changed.
    EXPECT_FALSE(EditorOf(subreport)->Edit());
    EXPECT_EQ(designer->GetPage(), subreportPage);
    // A page that belongs to a subreport has nothing to open, and false is again the answer.
    EXPECT_FALSE(EditorOf(subreportPage)->Edit());

    Select({subreport});
    // The four view items are missing here, so the subreport's menu consists of this one item.
    EXPECT_EQ(MenuOf(subreport), Items{"srParent:0"});
    EXPECT_TRUE(EditorOf(subreport)->Execute(0, true));
    EXPECT_TRUE(subreport->PrintOnParent);
    // Protection works as it does for memos and bands: the command reports no change and the flag
    // keeps its value.
    subreport->SetRestrictions({rfDontModify});
    EXPECT_FALSE(EditorOf(subreport)->Execute(0, false));
    EXPECT_TRUE(subreport->PrintOnParent);
}

// A dialog control without a click handler gets <Name>OnClick in the script, and the
// caret in its body; a second double click jumps to it.
TEST_F(StdCompEditors, ADialogControlOpensItsClickHandler)
{
    report->SetScriptLanguage("PascalScript");
    // The code starts as the empty frame of a script in the report's language, so there is a main
    // block before which a handler can be placed.
    CreateEmptyScript(&designer->Code, "PascalScript");
    auto* dialogPage = new TrptDialogPage(report.get());
    auto* button = new TrptTestButtonControl(dialogPage);
    button->SetName("OkButton");
    auto editor = EditorOf(button);
    ASSERT_TRUE(editor->HasEditor());
    // True, because both the control's event and the script have changed.
    EXPECT_TRUE(editor->Edit());
    EXPECT_EQ(button->OnClick, "OkButtonOnClick");
    const Integer heading = FindEventHandler(&designer->Code, "PascalScript", "OkButtonOnClick");
    // The line of the heading is needed for the caret check, and a negative one would mean that
    // the procedure was not written.
    ASSERT_GE(heading, 0);
    EXPECT_EQ(designer->ShownCodeLine, heading + 2);
    EXPECT_EQ(designer->ShownCodeColumn, 3);
    // The designer's code is a separate list and has to be handed to the report first. Preparing
    // the script then proves that the generated procedure compiles and that the control's event
    // finds it.
    report->SetScriptText(&designer->Code);
    EXPECT_TRUE(report->PrepareScript()) << report->GetScript()->ErrorText;

    const Integer lines = designer->Code.GetCount();
    // The handler exists now, so the second call only moves the caret. It reports no change and
    // adds no lines, and the column is 1 instead of the 3 used inside a new body.
    EXPECT_FALSE(EditorOf(button)->Edit());
    EXPECT_EQ(designer->Code.GetCount(), lines);
    EXPECT_EQ(designer->ShownCodeColumn, 1);
}

// Where no handler can be made (a script without its main block), the editor says so; a
// handler name the control had stays (the user may still write its procedure), a name the
// editor gave is taken back.
TEST_F(StdCompEditors, AClickHandlerThatCannotBeMadeKeepsTheNameTheControlHad)
{
    report->SetScriptLanguage("PascalScript");
    designer->Code.Clear();
    // A lone heading without a main block, so there is no place where a handler could go.
    designer->Code.Add("procedure Unfinished;");
    auto* dialogPage = new TrptDialogPage(report.get());
    auto* button = new TrptTestButtonControl(dialogPage);
    button->SetName("OkButton");
    // With the empty name the editor would have to give the control one of its own, and with
    // "SharedClick" it meets a name that has no procedure in the script. Both must read the same
    // after the failure.
    for (const String& before : {String(), String("SharedClick")}) {
        SCOPED_TRACE(before);
        button->OnClick = before;
        // The failure comes as an exception, so the name has to be put back before it leaves Edit.
        EXPECT_THROW(EditorOf(button)->Edit(), Exception);
        EXPECT_EQ(button->OnClick, before);
    }
}

// The standard objects' palette entries, in order, with the five line and five shape
// variants as separate entries of the "Draw" category.
TEST_F(StdCompEditors, PaletteEntriesOfTheStandardObjects)
{
    TrptObjectCollection* objects = GetObjectRegistry();
    Integer first = -1;
    // The registry is shared by the whole program and may hold entries of other units before
    // these. The first memo entry marks the beginning of the block, and the checks count from
    // there.
    for (Integer i = 0; i < objects->GetCount() && first < 0; ++i)
        if (objects->GetItem(i)->ObjectClass == TrptMemoView::StaticClass()) first = i;
    ASSERT_GE(first, 0);
    // The two rows without a class are the categories themselves. The line and shape variants
    // repeat one class and differ in their flags: 0 to 4 for the lines, of which 1 to 4 are the
    // diagonal ones, and 0 to 4 for the five shapes.
    const struct {
        TClass cls;
        const char* category;
        Word flags;
        Integer image;
        Byte pageKinds;
        const char* hint;
    } expected[] = {
        {TrptMemoView::StaticClass(), "", 0, 2, 3, ""},
        {TrptPictureView::StaticClass(), "", 0, 3, rptReportPageKind, ""},
        {TrptSubreport::StaticClass(), "", 0, 4, 10, ""},
        {TrptSysMemoView::StaticClass(), "", 0, 32, rptReportPageKind, ""},
        {nullptr, "Draw", 0, 6, 0, "obCatDraw"},
        {nullptr, "Other", 0, 66, 0, "obCatOther"},
        {TrptLineView::StaticClass(), "Draw", 0, 5, 3, ""},
        {TrptLineView::StaticClass(), "Draw", 1, 7, rptReportPageKind, "obDiagLine"},
        {TrptLineView::StaticClass(), "Draw", 2, 63, rptReportPageKind, "obDiagLine"},
        {TrptLineView::StaticClass(), "Draw", 3, 64, rptReportPageKind, "obDiagLine"},
        {TrptLineView::StaticClass(), "Draw", 4, 65, rptReportPageKind, "obDiagLine"},
        {TrptShapeView::StaticClass(), "Draw", 0, 8, rptReportPageKind, "obRect"},
        {TrptShapeView::StaticClass(), "Draw", 1, 9, rptReportPageKind, "obRoundRect"},
        {TrptShapeView::StaticClass(), "Draw", 2, 10, rptReportPageKind, "obEllipse"},
        {TrptShapeView::StaticClass(), "Draw", 3, 11, rptReportPageKind, "obTrian"},
        {TrptShapeView::StaticClass(), "Draw", 4, 31, rptReportPageKind, "obDiamond"},
    };
    // Stops here if the list is too short, because the loop fetches entries by index up to the
    // last expected one.
    ASSERT_GE(objects->GetCount(), first + Integer(std::size(expected)));
    for (Integer i = 0; i < Integer(std::size(expected)); ++i) {
        SCOPED_TRACE(i);
        TrptObjectItem* item = objects->GetItem(first + i);
        EXPECT_EQ(item->ObjectClass, expected[i].cls);
        EXPECT_EQ(item->Category, expected[i].category);
        EXPECT_EQ(item->Flags, expected[i].flags);
        EXPECT_EQ(item->ImageIndex, expected[i].image);
        // The page kinds are compared only for real objects. For a category row the 0 in the table
        // just fills the column.
        if (expected[i].cls) {
            EXPECT_EQ(item->PageKinds, expected[i].pageKinds);
        }
        EXPECT_EQ(item->HintKey, expected[i].hint);
    }
    // A second registration of a variant keeps one entry.
    const Integer count = objects->GetCount();
    // Repeats the class, hint, category, flags and image of the rectangle entry checked above.
    // Since five entries share the shape class, the class alone cannot decide that an entry is
    // already there.
    objects->RegisterObjectEx(TrptShapeView::StaticClass(), nullptr, "obRect", "Draw", 0, 8, 0);
    EXPECT_EQ(objects->GetCount(), count);
}

} // namespace

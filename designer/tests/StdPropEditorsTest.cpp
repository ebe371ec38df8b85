// The standard property editors on objects of a report: values shown and read back in
// each kind of row, lengths in the designer's units, dataset binding of text objects,
// the frame and display format dialogs over several objects, the style, printer and
// paper lists, script event handlers made and found, and which editor the registry gives
// each row.
#include "EditorFixture.h"

#include "designer/editors/rptFormatEditor.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/editors/rptStdPropEditors.h"
#include "designer/editors/rptValueTexts.h"
#include "designer/tools/rptCodeUtils.h"
#include "designer/window/rptDesgn.h"
#include "platform/core/CodePage.h"
#include "platform/core/DateTime.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Colors.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/Menus.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptBands.h"
#include "report/rptDataSet.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPrinter.h"
#include "report/rptRegistry.h"
#include "report/rptShapeView.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptUtils.h"
#include "script/Script.h"

#include <initializer_list>
#include <optional>

using namespace plat::test;

namespace {

// Drives each standard property editor directly against live report objects: a test builds a row
// with Row, writes through SetValue or Edit, and then checks both the text the row shows and the
// value that landed in the object. The inherited fixture supplies the report, its page and band,
// the datasets and the designer. The designer's Units, Code, selection and shown page are shared
// state which the editors consult when called, so a test sets them before the call they should
// affect. Dialog tests queue their answer before Edit. The last test builds no rows and asks the
// registry for editor classes, so choosing an editor is checked apart from how it behaves.
class StdPropEditors : public edtest::EditorTest {
protected:
    StdPropEditors()
    {
        // The names matter later: a new event handler is named after the first object of its row,
        // and the saved report is searched for "Memo1" after loading.
        memo1->SetName("Memo1");
        memo2->SetName("Memo2");
    }

    // An editor of class E for property Name of the objects, as the inspector makes it.
    template <class E>
    std::unique_ptr<E> Row(std::initializer_list<TObject*> Objects, const char* Name)
    {
        // Create returns the base type; the cast holds because the class passed in is E's own. The
        // caller owns the editor.
        std::unique_ptr<E> editor(static_cast<E*>(TrptPropertyEditor::Create(E::StaticClass(), designer.get())));
        for (TObject* object : Objects) {
            // Objects and PropInfos run in parallel: entry i of one belongs to entry i of the
            // other, so both grow together. The check is an EXPECT because ASSERT can't be used in
            // a function that returns a value.
            editor->Objects.push_back(object);
            editor->PropInfos.push_back(GetPropInfo(object, Name));
            EXPECT_NE(editor->PropInfos.back(), nullptr) << Name;
        }
        return editor;
    }

    // Copies the list that GetValues leaves in the editor. The copy outlives the editor, so a
    // temporary row can be passed, and it compares directly with a vector.
    static std::vector<String> ValuesOf(TrptPropertyEditor& Editor)
    {
        Editor.GetValues();
        std::vector<String> values;
        for (Integer i = 0; i < Editor.Values.GetCount(); ++i) values.push_back(Editor.Values.Get(i));
        return values;
    }

    // These initialisers run after the base class is built, so masterData exists, and before the
    // constructor body, which names both objects.
    TrptMemoView* memo1 = new TrptMemoView(masterData);
    TrptMemoView* memo2 = new TrptMemoView(masterData);
};

// Objects keep their place in pixels at 96 to the inch, pages their size in millimetres; the rows
// convert both to the designer's unit and back.
TEST_F(StdPropEditors, LengthsShowAndReadInTheDesignersUnit)
{
    // 96 pixels are 1 inch, 2.54 cm, or 10 characters of 9.6 pixels. For the page, 210 / 25.4
    // gives 8.27 inches, times 96 gives 793.70 pixels, and divided by 9.6 gives 82.68 characters.
    memo1->SetLeft(96);
    page->SetPaperWidth(210);
    const struct {
        Byte units;
        const char* left;
        const char* paperWidth;
    } cases[] = {
        {unInches, "1", "8.27"},
        {unCentimetres, "2.54", "21"},
        {unPixels, "96", "793.70"},
        {unCharacters, "10", "82.68"},
    };
    auto left = Row<TrptLocSizeXProperty>({memo1}, "Left");
    auto paper = Row<TrptPaperXProperty>({page}, "PaperWidth");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.units));
        // The unit changes after the rows were made, so a row must work out its text at each call
        // and not keep the unit it started with.
        designer->Units = c.units;
        EXPECT_EQ(left->GetValue(), c.left);
        EXPECT_EQ(paper->GetValue(), c.paperWidth);
    }
    // A typed comma or point is the decimal separator, blanks go; both objects of the row.
    designer->Units = unInches;
    auto both = Row<TrptLocSizeXProperty>({memo1, memo2}, "Left");
    // 1.5 inches * 96 = 144 pixels; below, 1.25 * 96 = 120.
    both->SetValue("1,5");
    EXPECT_EQ(memo1->GetLeft(), 144);
    EXPECT_EQ(memo2->GetLeft(), 144);
    both->SetValue(" 1.25 ");
    EXPECT_EQ(memo1->GetLeft(), 120);
    // Blanks inside a number leave it without one reading ("1 25" may be 125 or 1.25).
    EXPECT_THROW(both->SetValue("1 .25"), ErptTypedNumber);
    // Still 120 from the previous entry: a refused text must not have touched the object.
    EXPECT_EQ(memo1->GetLeft(), 120);
    // Character rows down the page are 17 pixels high.
    designer->Units = unCharacters;
    Row<TrptLocSizeYProperty>({memo1}, "Top")->SetValue("2");
    EXPECT_EQ(memo1->GetTop(), 34);
    designer->Units = unCentimetres;
    // 29.7 cm is stored as 297 mm.
    Row<TrptPaperYProperty>({page}, "PaperHeight")->SetValue("29,7");
    EXPECT_DOUBLE_EQ(page->GetPaperHeight(), 297);
    EXPECT_THROW(left->SetValue("two"), EConvertError);
}

// A typed length is taken only where the page can hold it: within some 26 metres, a
// width or height not below 0 (a diagonal line's excepted). Anything else keeps the old
// value and says why in the designer's language, so that no file is saved with a length
// it cannot read back or a page cannot draw.
TEST_F(StdPropEditors, TypedLengthsOutsideThePageAreRefused)
{
    auto* line = new TrptLineView(masterData);
    line->SetDiagonal(true);
    struct Case {
        Byte Units;
        TObject* Object;
        const char* Name;
        const char* Typed;
        // In the object's own unit, whatever was typed: pixels for the text objects and the line,
        // millimetres for the page.
        std::optional<Extended> Stored;   // none: refused
        // Null where the wording isn't compared; a refused case must still raise and keep the old
        // value.
        const char* Message;
    };
    // The limit is 100000 pixels either way, shown in the current unit and rounded down so that
    // the number named is itself accepted: 100000 / 96 * 2.54 = 2645.8 becomes 2645 cm, and 100000
    // / 9.6 = 10416.7 becomes 10416 characters. "2,500" has two readings, as a group of three
    // digits may follow a thousands separator, while "2,5" has only one. Nothing is reset between
    // cases: the last accepted Height and Top of memo1 are the ones looked for after saving.
    const Case cases[] = {
        {unCentimetres, memo1, "Height", "1e308", {}, "Height: \"1e308\" 不是有效的数字"},
        {unCentimetres, memo1, "Height", "2,500", {}, "Height: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字"},
        {unCentimetres, memo1, "Height", "-1", {}, "Height: \"-1\" 必须在 0 到 2645 之间"},
        {unCentimetres, memo1, "Width", "99999999999", {}, nullptr},
        {unCentimetres, memo1, "Left", "-99999999999", {}, "Left: \"-99999999999\" 必须在 -2645 到 2645 之间"},
        {unCentimetres, memo1, "Left", "-1", -96 / 2.54, nullptr},
        {unCentimetres, memo1, "Height", "2,5", 2.5 * 96 / 2.54, nullptr},
        {unPixels, memo1, "Top", "100000", 100000, nullptr},
        {unPixels, memo1, "Top", "100001", {}, "Top: \"100001\" 必须在 -100000 到 100000 之间"},
        {unInches, memo1, "Width", "0", 0, nullptr},
        {unCharacters, memo1, "Width", "10417", {}, "Width: \"10417\" 必须在 0 到 10416 之间"},
        {unPixels, line, "Height", "-20", -20, nullptr},
        {unCentimetres, page, "PaperHeight", "1e308", {}, "PaperHeight: \"1e308\" 不是有效的数字"},
        {unCentimetres, page, "PaperHeight", "3000", {}, "PaperHeight: \"3000\" 必须在 0 到 2645 之间"},
        {unCentimetres, page, "LeftMargin", "-1", {}, nullptr},
        {unCentimetres, page, "PaperHeight", "29.7", 297, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + c.Typed);
        designer->Units = c.Units;
        // Across the page a character is 9.6 pixels, down it 17.
        const bool across = String(c.Name) == "Width" || String(c.Name) == "Left";
        // Held by the base type because the branches make different editor classes. X or Y matters
        // for the character unit: at 17 pixels a character, the Width limit would not come out as
        // 10416.
        std::unique_ptr<TrptPropertyEditor> row;
        if (c.Object == page)
            row = Row<TrptPaperYProperty>({c.Object}, c.Name);
        else if (across)
            row = Row<TrptLocSizeXProperty>({c.Object}, c.Name);
        else
            row = Row<TrptLocSizeYProperty>({c.Object}, c.Name);
        PPropInfo prop = GetPropInfo(c.Object, c.Name);
        // Taken afresh for each case, since earlier accepted cases have already changed some of
        // these properties.
        const Extended before = GetFloatProp(c.Object, prop);
        if (c.Stored) {
            row->SetValue(c.Typed);
            EXPECT_NEAR(GetFloatProp(c.Object, prop), *c.Stored, 1e-6);
            continue;
        }
        // Caught by hand and not with EXPECT_THROW, because the text of the error is part of what
        // is tested.
        try {
            row->SetValue(c.Typed);
            ADD_FAILURE() << "taken";
        } catch (const ErptTypedNumber& e) {
            if (c.Message) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        } catch (const EConvertError& e) {
            // A plain conversion error carries the run-time library's own wording and not the
            // designer's language, so it fails the case even though the value was refused.
            ADD_FAILURE() << "an error in English: " << e.Message();
        } catch (const Exception& e) {
            if (c.Message) {
                EXPECT_EQ(e.Message(), c.Message);
            }
        }
        // Compared exactly and not within a tolerance: a refusal must not write the value back
        // even after a round trip through the unit.
        EXPECT_EQ(GetFloatProp(c.Object, prop), before);
    }
    // What was taken is saved and read back as it stands.
    TMemoryStream saved;
    report->SaveToStream(&saved);
    // Loading reads from the current position, which saving left at the end of the stream.
    saved.SetPosition(0);
    TrptReport again(nullptr);
    again.LoadFromStream(&saved);
    auto* back = dynamic_cast<TrptMemoView*>(again.FindObject("Memo1"));
    ASSERT_NE(back, nullptr);
    // 2.5 cm, about 94.488 pixels, so the fraction has to survive saving too.
    EXPECT_NEAR(back->GetHeight(), 2.5 * 96 / 2.54, 1e-6);
    EXPECT_NEAR(back->GetTop(), 100000, 1e-6);
}

// Both rows accept names from a list, but differ on unknown text: the modal result row raises an
// error, the shortcut row ends with no shortcut.
TEST_F(StdPropEditors, ModalResultsAndShortCuts)
{
    TButton button(nullptr);
    auto modal = Row<TrptModalResultProperty>({&button}, "ModalResult");
    const struct {
        TModalResult value;
        // 11 and -1 have no name and are shown as plain numbers.
        const char* text;
    } shown[] = {{mrNone, "mrNone"}, {mrCancel, "mrCancel"}, {mrYesToAll, "mrYesToAll"}, {11, "11"}, {-1, "-1"}};
    for (const auto& c : shown) {
        button.SetModalResult(c.value);
        EXPECT_EQ(modal->GetValue(), c.text);
    }
    const struct {
        // Names match whatever their case, an empty text means mrNone, and a number is stored as
        // it is, named or not.
        const char* text;
        TModalResult stored;
    } typed[] = {{"MRYES", mrYes}, {"", mrNone}, {"mrAll", mrAll}, {"42", 42}};
    for (const auto& c : typed) {
        modal->SetValue(c.text);
        EXPECT_EQ(button.GetModalResult(), c.stored) << c.text;
    }
    EXPECT_THROW(modal->SetValue("mrMaybe"), EConvertError);
    EXPECT_EQ(ValuesOf(*modal), rptModalResultNames());

    TMenuItem item(nullptr);
    auto shortCut = Row<TrptShortCutProperty>({&item}, "ShortCut");
    EXPECT_EQ(shortCut->GetValue(), "(None)");
    const std::vector<String> offered = ValuesOf(*shortCut);
    // "(None)" and 108 key combinations.
    ASSERT_EQ(offered.size(), 109u);
    EXPECT_EQ(offered.front(), "(None)");
    // The expected texts come from ShortCutToText, so the test doesn't depend on how the platform
    // spells the key names.
    EXPECT_EQ(offered[1], ShortCutToText(scCtrl | 'A'));
    EXPECT_EQ(offered.back(), ShortCutToText(scShift | scAlt | VK_BACK));
    shortCut->SetValue(offered[1]);
    EXPECT_EQ(item.GetShortCut(), scCtrl | 'A');
    EXPECT_EQ(shortCut->GetValue(), offered[1]);
    shortCut->SetValue("(none)");
    EXPECT_EQ(item.GetShortCut(), 0);
    // A real shortcut is set first; the value was already 0, and clearing it with an empty text
    // would otherwise show nothing.
    item.SetShortCut(scCtrl | 'S');
    shortCut->SetValue("");
    EXPECT_EQ(item.GetShortCut(), 0);
    // Text that names no key raises nothing, and the shortcut is 0 afterwards.
    shortCut->SetValue("Nonsense+Q");
    EXPECT_EQ(item.GetShortCut(), 0);
}

// Colours, charsets and cursors share one scheme: a value with a known identifier shows that name,
// another shows its number, and the row reads either form back.
TEST_F(StdPropEditors, IdentifiersOrNumbers)
{
    auto color = Row<TrptColorProperty>({memo1}, "Color");
    memo1->SetColor(clRed);
    EXPECT_EQ(color->GetValue(), "clRed");
    // No colour name has this value, so it shows as "$" and eight hexadecimal digits, padded with
    // zeros.
    memo1->SetColor(0x123456);
    EXPECT_EQ(color->GetValue(), "$00123456");
    color->SetValue("clblue");
    EXPECT_EQ(memo1->GetColor(), clBlue);
    color->SetValue("$00FF00");
    EXPECT_EQ(memo1->GetColor(), 0x00FF00);
    // Red is the lowest byte of a colour, so decimal 255 is $0000FF, the same value as clRed.
    color->SetValue("255");
    EXPECT_EQ(memo1->GetColor(), clRed);
    EXPECT_THROW(color->SetValue("reddish"), EConvertError);
    const std::vector<String> colors = ValuesOf(*color);
    EXPECT_EQ(colors.front(), "clBlack");

    auto charset = Row<TrptFontCharsetProperty>({memo1->GetFont()}, "Charset");
    memo1->GetFont()->SetCharset(GB2312_CHARSET);
    EXPECT_EQ(charset->GetValue(), "GB2312_CHARSET");
    // A charset number without a name, shown in decimal.
    memo1->GetFont()->SetCharset(3);
    EXPECT_EQ(charset->GetValue(), "3");
    charset->SetValue("ANSI_CHARSET");
    EXPECT_EQ(memo1->GetFont()->GetCharset(), ANSI_CHARSET);
    // A number typed for a charset that does have a name gives the same stored value as the name
    // would.
    charset->SetValue("204");
    EXPECT_EQ(memo1->GetFont()->GetCharset(), RUSSIAN_CHARSET);
    const std::vector<String> charsets = ValuesOf(*charset);
    // The comparison ignores case, and it is a strict "less than" as is_sorted requires; equal
    // neighbours must not count as less.
    EXPECT_TRUE(std::is_sorted(charsets.begin(), charsets.end(),
                               [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; }));

    TButton button(nullptr);
    auto cursor = Row<TrptCursorProperty>({&button}, "Cursor");
    button.SetCursor(crHourGlass);
    EXPECT_EQ(cursor->GetValue(), "crHourGlass");
    cursor->SetValue("crHandPoint");
    EXPECT_EQ(button.GetCursor(), crHandPoint);
    // No cursor name belongs to 7, so it is stored and shown as a number.
    cursor->SetValue("7");
    EXPECT_EQ(button.GetCursor(), 7);
    EXPECT_EQ(cursor->GetValue(), "7");
    EXPECT_EQ(ValuesOf(*cursor).size(), 22u);
}

// Three editors work on one and the same property, each showing its own part of it; expected texts
// are made with the platform's conversions, so they follow the local date format.
TEST_F(StdPropEditors, DatesAndTimesWithZeroAsEmpty)
{
    TrptReportOptions* options = report->GetReportOptions();
    // A date-time counts days, with the time as the fraction: 13:30 is 0.5625. There are no
    // milliseconds, which DateTimeToStr would drop, so the stamp can be typed back whole below.
    const TDateTime stamp = EncodeDate(2024, 2, 29) + EncodeTime(13, 30, 0, 0);
    auto dateTime = Row<TrptDateTimeProperty>({options}, "CreateDate");
    auto date = Row<TrptDateProperty>({options}, "CreateDate");
    auto time = Row<TrptTimeProperty>({options}, "CreateDate");
    options->SetCreateDate(0);
    for (TrptPropertyEditor* editor : std::initializer_list<TrptPropertyEditor*>{dateTime.get(), date.get(), time.get()})
        EXPECT_EQ(editor->GetValue(), "");
    options->SetCreateDate(stamp);
    EXPECT_EQ(dateTime->GetValue(), DateTimeToStr(stamp));
    EXPECT_EQ(date->GetValue(), DateToStr(stamp));
    EXPECT_EQ(time->GetValue(), TimeToStr(stamp));
    dateTime->SetValue("");
    EXPECT_EQ(options->GetCreateDate(), 0);
    dateTime->SetValue(DateTimeToStr(stamp));
    EXPECT_DOUBLE_EQ(options->GetCreateDate(), stamp);
    // The date row stores the typed date alone: the 13:30 that was there is gone and the value is
    // midnight.
    date->SetValue(DateToStr(EncodeDate(2023, 1, 2)));
    EXPECT_DOUBLE_EQ(options->GetCreateDate(), EncodeDate(2023, 1, 2));
    EXPECT_THROW(date->SetValue("not a date"), EConvertError);
}

// Choosing a dataset or a field binds every text object of the row that has both, not
// only the first one; a text object without a field keeps its text.
TEST_F(StdPropEditors, DatasetAndFieldBindEveryTextObjectOfTheRow)
{
    auto dataSet = Row<TrptDataSetProperty>({memo1, memo2}, "DataSet");
    // A row without a dataset shows a text from the resources, not an empty one.
    EXPECT_EQ(dataSet->GetValue(), GetResources()->Get("prNotAssigned"));
    EXPECT_EQ(ValuesOf(*dataSet), (std::vector<String>{"Sales", "Items"}));

    // The two objects get different fields, so the texts below prove that each binding used the
    // object's own field and not that of the first object.
    memo1->SetDataField("Amount");
    memo2->SetDataField("Region");
    auto* unbound = new TrptMemoView(masterData);
    unbound->SetText(u"kept");
    auto three = Row<TrptDataSetProperty>({memo1, memo2, unbound}, "DataSet");
    three->SetValue("Sales");
    EXPECT_EQ(memo1->GetDataSet(), sales);
    EXPECT_EQ(unbound->GetDataSet(), sales);
    // The binding is written into the text as a bracketed expression, dataset name first and field
    // name in quotes. Text read back ends in a line break even when it was set without one, as
    // "kept" shows.
    EXPECT_EQ(memo1->GetText(), u"[Sales.\"Amount\"]\r\n");
    EXPECT_EQ(memo2->GetText(), u"[Sales.\"Region\"]\r\n");
    EXPECT_EQ(unbound->GetText(), u"kept\r\n");
    EXPECT_EQ(three->GetValue(), "Sales");

    auto field = Row<TrptDataFieldProperty>({memo1, memo2}, "DataField");
    EXPECT_EQ(ValuesOf(*field), (std::vector<String>{"Amount", "Date", "Region"}));
    field->SetValue("Date");
    EXPECT_EQ(memo1->GetText(), u"[Sales.\"Date\"]\r\n");
    EXPECT_EQ(memo2->GetText(), u"[Sales.\"Date\"]\r\n");

    // An unknown dataset name raises and the old binding stays.
    EXPECT_THROW(three->SetValue("Nowhere"), Exception);
    EXPECT_EQ(memo1->GetDataSet(), sales);
    // An empty text is no unknown name: it takes the dataset away, and the row shows the "not
    // assigned" text again.
    three->SetValue("");
    EXPECT_EQ(memo1->GetDataSet(), nullptr);
    EXPECT_EQ(three->GetValue(), GetResources()->Get("prNotAssigned"));
}

// The display format row shows nothing; its dialog gives the format to every selected
// text object the user may modify, whichever objects the row holds.
TEST_F(StdPropEditors, TheDisplayFormatGoesToTheSelectedTextObjects)
{
    auto* locked = new TrptMemoView(masterData);
    locked->SetRestrictions({rfDontModify});
    // Neither selected nor in the row, so its format must stay as it was.
    auto* unlisted = new TrptMemoView(masterData);
    for (TrptComponent* object : {static_cast<TrptComponent*>(memo1), static_cast<TrptComponent*>(memo2),
                                  static_cast<TrptComponent*>(locked)})
        designer->GetSelectedObjects()->Add(object);
    // The row holds memo1 alone while memo2 is only selected; a changed memo2 therefore shows that
    // the selection decides.
    auto format = Row<TrptDisplayFormatProperty>({memo1}, "DisplayFormat");
    EXPECT_EQ(format->GetValue(), "");
    // Cancel comes first, while the formats are still fkText; after an OK run a cancel that
    // wrongly applied the format could not be told from one that didn't.
    for (TModalResult result : {mrCancel, mrOk}) {
        // Queued before Edit, because the dialog opens inside that call. The result is captured by
        // value, so the closure doesn't depend on the loop variable.
        AnswerNextDialog([result](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptFormatEditorForm*>(form);
            ASSERT_NE(dialog, nullptr);
            // The second category is the numeric one, hence fkNumeric after OK.
            ClickItem(dialog->CategoryLB, 1);
            ClickItem(dialog->FormatLB, 1);
            dialog->SetModalResult(result);
        });
        EXPECT_EQ(format->Edit(), result == mrOk);
        EXPECT_EQ(memo2->GetDisplayFormat()->GetKind(), result == mrOk ? fkNumeric : fkText);
    }
    EXPECT_EQ(memo1->GetDisplayFormat()->GetKind(), fkNumeric);
    EXPECT_EQ(locked->GetDisplayFormat()->GetKind(), fkText);
    EXPECT_EQ(unlisted->GetDisplayFormat()->GetKind(), fkText);
}

// The lists come from three places: the report's styles, the installed printers and the current
// printer's papers.
TEST_F(StdPropEditors, StylesPrintersAndPapersAreListed)
{
    report->GetStyles()->Add()->SetName("Heading");
    report->GetStyles()->Add()->SetName("Total");
    EXPECT_EQ(ValuesOf(*Row<TrptStyleProperty>({memo1}, "Style")), (std::vector<String>{"Heading", "Total"}));

    const std::vector<String> printers = ValuesOf(*Row<TrptPrinterProperty>({report->GetPrintOptions()}, "Printer"));
    ASSERT_FALSE(printers.empty());
    EXPECT_EQ(printers.front(), GetResources()->Get("prDefault"));
    // One more than the printers themselves, for the default entry at the front.
    EXPECT_EQ(Integer(printers.size()), GetPrinters()->GetPrinters()->GetCount() + 1);

    TrptCustomPrinter* printer = GetPrinters()->GetCurrentPrinter();
    ASSERT_NE(printer, nullptr);
    TStringList* papers = printer->GetPaperList();
    // Index 1 is used below, so at least two papers are needed.
    ASSERT_GE(papers->GetCount(), 2);
    auto paper = Row<TrptPaperProperty>({page}, "PaperSize");
    EXPECT_EQ(Integer(ValuesOf(*paper).size()), papers->GetCount());
    paper->SetValue(papers->Get(1));
    // The row takes the paper's name, but the page stores the printer's number for it; reading
    // turns the number back into the name.
    EXPECT_EQ(page->GetPaperSize(), printer->PaperNameToNumber(papers->Get(1)));
    EXPECT_EQ(paper->GetValue(), papers->Get(1));
}

// The frame dialog shows the first object's frame; OK gives the edited frame to every
// object of the row, cancel to none.
TEST_F(StdPropEditors, TheFrameDialogChangesEveryObjectOfTheRow)
{
    // Only memo1 gets a left line, so the dialog's starting frame shows which object it was taken
    // from.
    memo1->GetFrame()->SetTyp({ftLeft});
    auto frame = Row<TrptFrameProperty>({memo1, memo2}, "Frame");
    for (TModalResult result : {mrCancel, mrOk}) {
        AnswerNextDialog([result](TCustomForm* form) {
            auto* dialog = dynamic_cast<TrptFrameEditorForm*>(form);
            ASSERT_NE(dialog, nullptr);
            // Expected in both runs: the lines switched on in the cancelled run must not have
            // reached memo1, so the dialog has to work on its own copy of the frame.
            EXPECT_EQ(dialog->GetFrame()->GetTyp(), TrptFrameTypes{ftLeft});
            Click(dialog->AllB);
            dialog->SetModalResult(result);
        });
        EXPECT_EQ(frame->Edit(), result == mrOk);
    }
    const TrptFrameTypes all{ftLeft, ftRight, ftTop, ftBottom};
    EXPECT_EQ(memo1->GetFrame()->GetTyp(), all);
    EXPECT_EQ(memo2->GetFrame()->GetTyp(), all);
}

// A double click on an empty event row makes the handler, names it in every object of the
// row and shows its body; the next double click only jumps to it. The handler compiles.
TEST_F(StdPropEditors, EventRowsMakeAndFindTheirHandlers)
{
    report->SetScriptLanguage("PascalScript");
    // Gives the designer's code the empty PascalScript frame into which the handler is inserted.
    CreateEmptyScript(&designer->Code, "PascalScript");
    auto event = Row<TrptEventProperty>({memo1, memo2}, "OnBeforePrint");
    EXPECT_TRUE(event->Edit());
    // The name is the first object's name followed by the event's; memo2 shares the handler and
    // gets none of its own.
    EXPECT_EQ(memo1->OnBeforePrint, "Memo1OnBeforePrint");
    EXPECT_EQ(memo2->OnBeforePrint, "Memo1OnBeforePrint");
    // No report page is current while the code is shown.
    EXPECT_EQ(designer->GetPage(), nullptr);
    const Integer heading = FindEventHandler(&designer->Code, "PascalScript", "Memo1OnBeforePrint");
    ASSERT_GE(heading, 0);
    // The body is the empty line two below the heading. The caret goes to column 3, indented for
    // typing; a later jump to the existing handler puts it in column 1.
    EXPECT_EQ(designer->ShownCodeLine, heading + 2);
    EXPECT_EQ(designer->ShownCodeColumn, 3);
    EXPECT_EQ(Trim(designer->Code.Get(heading + 2)), "");
    EXPECT_EQ(ValuesOf(*event), std::vector<String>{"Memo1OnBeforePrint"});

    // The designer's lines are separate from the report's script, so they are handed over before
    // compiling.
    report->SetScriptText(&designer->Code);
    EXPECT_TRUE(report->PrepareScript()) << report->GetScript()->ErrorText;

    const Integer lines = designer->Code.GetCount();
    // Goes back to the report page, so that the jump to the code can be seen again.
    designer->ShowPage(page);
    // False because nothing was changed this time; the line count confirms that no second handler
    // was added.
    EXPECT_FALSE(event->Edit());
    EXPECT_EQ(designer->Code.GetCount(), lines);
    EXPECT_EQ(designer->GetPage(), nullptr);
    EXPECT_EQ(designer->ShownCodeLine, heading + 2);
    EXPECT_EQ(designer->ShownCodeColumn, 1);
}

// With script editing forbidden, the double click must add no code, name no handler and not jump.
TEST_F(StdPropEditors, AnEventRowLeavesAForbiddenScriptAlone)
{
    report->SetScriptLanguage("PascalScript");
    CreateEmptyScript(&designer->Code, "PascalScript");
    const Integer lines = designer->Code.GetCount();
    // This component is not handed to the row; its restrictions still govern the edit, so it has
    // to exist before Edit is called.
    TrptDesigner component(nullptr);
    component.SetRestrictions({drDontEditReportScript});
    auto event = Row<TrptEventProperty>({memo1}, "OnBeforePrint");
    EXPECT_FALSE(event->Edit());
    EXPECT_EQ(memo1->OnBeforePrint, "");
    EXPECT_EQ(designer->Code.GetCount(), lines);
    // -1 means that no code line has been shown.
    EXPECT_EQ(designer->ShownCodeLine, -1);
}

// The handler name may be stored only once the handler is in the code; otherwise the object would
// refer to a procedure that doesn't exist.
TEST_F(StdPropEditors, AnEventHandlerThatCannotBeMadeIsNotNamed)
{
    report->SetScriptLanguage("PascalScript");
    designer->Code.Add("// no main block");
    auto event = Row<TrptEventProperty>({memo1}, "OnBeforePrint");
    EXPECT_THROW(event->Edit(), Exception);
    EXPECT_EQ(memo1->OnBeforePrint, "");
    // Just the line added above, so the failed attempt left nothing half inserted.
    EXPECT_EQ(designer->Code.GetCount(), 1);
}

// Which editor the registry gives a row: by type, by type and name, by class and name
// (the type not compared), and an entry without editor for a hidden property.
TEST_F(StdPropEditors, TheRegistryGivesEachRowItsEditor)
{
    TButton button(nullptr);
    TMenuItem item(nullptr);
    auto* dataPage = new TrptDataPage(report.get());
    auto* picture = new TrptPictureView(masterData);
    const struct {
        TObject* object;
        const char* property;
        // Null stands for a hidden property. "Style" and "Name" appear under different objects
        // with different editors, which a lookup by property name alone could not give.
        TClass editor;
    } cases[] = {
        {memo1, "Name", TrptNameProperty::StaticClass()},
        {memo1, "Left", TrptLocSizeXProperty::StaticClass()},
        {memo1, "Height", TrptLocSizeYProperty::StaticClass()},
        {memo1, "Color", TrptColorProperty::StaticClass()},
        {picture, "Color", TrptColorProperty::StaticClass()},
        {memo1, "Cursor", TrptCursorProperty::StaticClass()},
        {memo1, "Font", TrptFontProperty::StaticClass()},
        {memo1->GetFont(), "Name", TrptFontNameProperty::StaticClass()},
        {memo1->GetFont(), "Charset", TrptFontCharsetProperty::StaticClass()},
        {memo1, "Frame", TrptFrameProperty::StaticClass()},
        {memo1, "DataSet", TrptDataSetProperty::StaticClass()},
        {memo1, "DataField", TrptDataFieldProperty::StaticClass()},
        {memo1, "Memo", TrptMemoProperty::StaticClass()},
        {memo1, "DisplayFormat", TrptDisplayFormatProperty::StaticClass()},
        {memo1, "Style", TrptStyleProperty::StaticClass()},
        {memo1, "Visible", TrptBooleanProperty::StaticClass()},
        {memo1, "BrushStyle", TrptBrushProperty::StaticClass()},
        {memo1, "OnBeforePrint", TrptEventProperty::StaticClass()},
        {memo1->GetFrame(), "Style", TrptFrameStyleProperty::StaticClass()},
        {page, "PaperWidth", TrptPaperXProperty::StaticClass()},
        {page, "TopMargin", TrptPaperYProperty::StaticClass()},
        {page, "PaperSize", TrptPaperProperty::StaticClass()},
        {masterData, "ColumnGap", TrptLocSizeXProperty::StaticClass()},
        {report->GetPrintOptions(), "Printer", TrptPrinterProperty::StaticClass()},
        {&button, "ModalResult", TrptModalResultProperty::StaticClass()},
        {&button, "Cursor", TrptCursorProperty::StaticClass()},
        {&item, "ShortCut", TrptShortCutProperty::StaticClass()},
        // Hidden for the class and its descendants only.
        {dataPage, "Left", nullptr},
        {report.get(), "ScriptLanguage", nullptr},
    };
    TrptPropertyEditorCollection* registry = GetPropertyEditorRegistry();
    for (const auto& c : cases) {
        PPropInfo prop = GetPropInfo(c.object, c.property);
        // Stops here because the next line reads the property's type through this pointer.
        ASSERT_NE(prop, nullptr) << c.property;
        // A negative index means no entry at all. Both that and a hidden property give a null
        // class, so the index is checked as well; otherwise a missing entry would pass for a
        // hidden one.
        const Integer index = registry->FindEditor(prop->PropType, c.object, c.property);
        const TClass found = index < 0 ? nullptr : registry->GetItem(index)->EditorClass;
        // A hidden property's entry has no editor class.
        EXPECT_TRUE(index >= 0 && found == c.editor) << c.object->ClassName() << "." << c.property;
    }
}

} // namespace

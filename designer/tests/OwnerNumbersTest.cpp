// Every number the shop's owner types into the designer, read one way or refused in the
// designer's language: one table of fields × typed texts, each checked where the value
// ends up (the saved template, the designer's settings, the print run) or by the message
// the owner is given.
#include "EditorFixture.h"

#include "barcode/rptBarcodeEditor.h"
#include "barcode/rptBarcodeView.h"
#include "designer/editors/rptBandEditors.h"
#include "designer/editors/rptFrameEditor.h"
#include "designer/editors/rptPageEditor.h"
#include "designer/surface/rptUnits.h"
#include "designer/tools/rptInspectorRows.h"
#include "designer/window/rptDesignerSettings.h"
#include "designer/window/rptFormatTools.h"
#include "designer/window/rptOptionsDialog.h"
#include "designer/window/rptReportSettings.h"
#include "platform/core/Lists.h"
#include "platform/core/Stream.h"
#include "platform/stdctrls/StdCtrls.h"
#include "report/rptBands.h"
#include "report/rptFrame.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPageSettingsForm.h"
#include "report/rptPages.h"
#include "report/rptPreviewState.h"
#include "report/rptPrintDialogModel.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptUtils.h"


using namespace plat::test;

namespace {

// The string-table text naming the designer's zoom box.
constexpr Integer kZoomHint = 2370;

// The texts typed into every field, in the columns' order.
const String kEmoji = "(emoji)";
// Outcomes are matched to these texts by position, so adding, removing or moving a text means
// changing each row of the table alike. "2,50" has one reading (2.5), while "2,500" and "2.500"
// could be 2.5 or 2500 and are refused. "0,500" is accepted as 0.5 because no thousands group
// starts with a lone zero. With both signs present the last one is the decimal: "1.234,50" and
// "1,234.50" both give 1234.5. The 300 nines are refused as no number, whereas 2147483647 is read
// as a number and then meets the field's own limits.
const std::vector<String> kTyped = {"2,50", "2,500",   "0,500",          "0,001", "2.500",      "1.234,50",
                                    "1,234.50", "10,5", "1e3",            "-5",    "0",          "",
                                    "007",     String(300, '9'), kEmoji, "1e308", "2147483647"};

// The helpers below put a text into a field the way that field receives it and return one string:
// "told: " and the message on refusal, otherwise name=value pairs from the place where the value
// is kept. That common form lets a single table compare dialogs, inspector rows, tool bar boxes
// and the print model. The objects are shared by all the calls within a test, so a stored value
// stays until a later call replaces it.
class OwnerNumbers : public edtest::EditorTest {
protected:
    // Builds the objects before any helper runs. The helpers make their dialogs and inspector rows
    // from the designer afterwards, so these see the units chosen here.
    OwnerNumbers()
    {
        page->SetSizeAndDimensions(256, 100, 200);
        memo = new TrptMemoView(masterData);
        // The name is what Saved searches for in the template, so it has to match the "Memo1" in
        // the helpers below. The same holds for "BarCode1".
        memo->SetName("Memo1");
        memo->SetBounds(10, 5, 80, 20);
        barcode = new TrptBarCodeView(masterData);
        barcode->SetName("BarCode1");
        // The expected lengths depend on this unit. In the inspector "2,50" is 2.5 cm, stored as
        // 2.5 × 96 / 2.54 = 94.488… in Width; in the page dialog it is stored as PaperWidth=25.
        // Another unit here would change these outcomes and the limits quoted in the messages.
        designer->Units = unCentimetres;
    }

    // Types over the control's text: ASCII as keys, the emoji as an input method delivers
    // it (a window of code page 936 has no key for it).
    static void Type(TWinControl* Control, const String& Text)
    {
        // TypeText is given no control, so the focus has to be on the target before any text is
        // sent.
        Control->SetFocus();
        // Empties the box so that the typed text replaces the old value instead of joining it. For
        // the typed text "" this is also the whole input: the box stays empty and the field must
        // deal with that.
        Control->SetText("");
        // The emoji goes through the wide overload as U+1F600. The dialog rows expect the message
        // to quote an empty text for it, so nothing of it is left in the box. That is why the
        // helpers without a real box pass an empty String in its place.
        if (Text == kEmoji)
            TypeText(WideString(u"\U0001F600"));
        else
            TypeText(Text);
    }

    // The values of the attributes as the saved template holds them ("-" for one not
    // written), after the first element whose tag or Name is Object.
    String Saved(const String& Object, std::initializer_list<const char*> Attributes) const
    {
        // Saves the whole report afresh on each call, so the result shows what a template file
        // would hold at this moment, not what a getter returns.
        TStringStream stream;
        report->SaveToStream(&stream);
        const String xml = stream.DataString();
        size_t at = xml.find("Name=\"" + Object + "\"");
        // Falls back to the tag when no Name matches, which serves a call such as the one for
        // "TrptReport". The space after the tag keeps a longer tag that begins with the same
        // letters from matching.
        if (at == String::npos) at = xml.find("<" + Object + " ");
        // The bounds of the element's opening tag. The match may lie in the middle of the tag,
        // after other attributes, so the search for '<' goes backwards from it; for a match on the
        // tag itself it stops at the same place.
        const size_t start = xml.rfind('<', at), end = xml.find('>', at);
        String values;
        for (const char* name : Attributes) {
            // The leading space and the closing =" make the name match whole: "Width" is not found
            // inside "PaperWidth" or "Frame.Width".
            const String key = String(" ") + name + "=\"";
            const size_t found = xml.find(key, start);
            // The search runs to the end of the document, so a hit beyond this tag belongs to
            // another element and counts as not written. Without the test against end, a default
            // value left out here would be reported with some later object's value.
            const bool written = found != String::npos && found < end;
            // Meaningful only when the attribute was found. After a failed search the unsigned sum
            // merely wraps, and the result is not used because written is false.
            const size_t from = found + key.size();
            // Pairs are joined by one space in the order asked for, for example "Font.Height=-9
            // Font.Size=-". The table compares the string whole, so the order of Attributes
            // matters.
            values += (values.empty() ? "" : " ") + String(name) + "=" +
                      (written ? xml.substr(from, xml.find('"', from) - from) : String("-"));
        }
        return values;
    }
    // Told: the refusal's message.
    static String Told(const String& Message) { return "told: " + Message; }

    // A row of the inspector for the memo, committed as the inspector does on Enter.
    String Inspector(const char* Row, const String& Text, std::initializer_list<const char*> Attributes)
    {
        return InspectorOf(memo, Row, Text, Attributes);
    }

    // Commits Text to the inspector row named Row with Object as the sole selection. The result is
    // the refusal if Commit returns one, otherwise the attributes saved under the object's own
    // name. The rows are built anew for each call, so no editing state of the inspector passes
    // from one text to the next.
    String InspectorOf(TComponent* Object, const char* Row, const String& Text,
                       std::initializer_list<const char*> Attributes)
    {
        TList selection;
        selection.Add(Object);
        TrptInspectorRows rows(designer.get());
        rows.Inspect(&selection);
        // Looks a row up by its shown name and gives its index, or -1 when it is not listed.
        // Indexes shift when a row is expanded, so they have to be looked up again after
        // ToggleExpanded.
        auto find = [&rows](const char* Name) {
            for (Integer i = 0; i < rows.Count(); ++i)
                if (rows.Name(i) == Name) return i;
            return -1;
        };
        // A row inside the font group, such as "Size", is listed only while "Font" is expanded.
        // The group is toggled only after the first search fails, because toggling an open group
        // would fold it and hide the row.
        Integer at = find(Row);
        if (at < 0) {
            rows.ToggleExpanded(find("Font"));
            at = find(Row);
        }
        EXPECT_GE(at, 0) << Row;
        // An empty optional from Commit means the text was accepted. The emoji is passed as an
        // empty text, so its expected message quotes "" just as the empty text's does.
        if (const std::optional<String> error = rows.Commit(at, Text == kEmoji ? String() : Text)) return Told(*error);
        return Saved(Object->GetName(), Attributes);
    }

    // A dialog closed with OK after Work typed into it: a refusal's message is answered
    // and the dialog, kept open by it, cancelled.
    template <class F>
    String Dialog(F* Form, std::function<void(F*)> Work, std::function<String()> Stored)
    {
        // The list of message boxes grows over the whole test, so a refusal is recognised by
        // growth since this point and not by the list being non-empty.
        const size_t shown = MessageBoxes().size();
        const TModalResult result = Run<F>(Form, [&](F* d) {
            Work(d);
            // Both answers are queued before the form is closed, and their order matters. For "-5"
            // as a page width the first answer dismisses the message and the second cancels the
            // form that stayed open. Without the second the modal run would have nothing to end it
            // after a refusal.
            AnswerNextDialog(mrOk);
            AnswerNextDialog(mrCancel);
        });
        // An accepted text raises no message, so the two queued answers are still waiting here.
        // Left in place, they would be given to the next dialog and upset a later text.
        ClearAnswers();
        // After a refusal the result of the run is not checked and Stored is not called, so
        // whatever Stored would write back is skipped as well. The last box is the one quoted.
        if (MessageBoxes().size() > shown) return Told(MessageBoxes().back().text);
        EXPECT_EQ(result, mrOk);
        return Stored();
    }

    // The frame dialog on the memo's frame, the frame given back after OK.
    String FrameDialog(bool Shadow, const String& Text)
    {
        // The dialog lives in this function's scope because its frame is still read after the
        // modal run has ended.
        TrptFrameEditorForm dialog(designer.get());
        dialog.GetFrame()->Assign(memo->GetFrame());
        // Type picks the box by Shadow, so one helper serves both rows. The line width ends up in
        // Frame.LeftLine.Width while Frame.Width stays unwritten; all three attributes are
        // reported so that a change to the wrong one would show.
        return Dialog<TrptFrameEditorForm>(
            &dialog, [&](TrptFrameEditorForm* d) { Type(Shadow ? d->ShadowWidthCB : d->LineWidthCB, Text); },
            [&] {
                // Runs only after OK, because Dialog skips Stored on a refusal. The dialog worked
                // on a copy made with Assign, so a refused text leaves the memo's frame as it was.
                memo->SetFrame(dialog.GetFrame());
                return Saved("Memo1", {"Frame.Width", "Frame.LeftLine.Width", "Frame.ShadowWidth"});
            });
    }

    // A box of the formatting tool bar on the memo, as its click applies it.
    String ToolBar(Integer Tag, const String& Text, std::initializer_list<const char*> Attributes)
    {
        TList selection;
        selection.Add(memo);
        TrptFormatValues values;
        values.Text = Text == kEmoji ? String() : Text;
        // The text is checked before it is applied. A refusal leaves through the catch, and
        // rptApplyFormat is not reached with a text that is no number or is out of range.
        try {
            rptCheckFormatText(Tag, values.Text);
        } catch (const ErptTypedNumber& e) {
            return Told(e.Message());
        }
        // Changed is expected even when the value equals the one already held: the font size row
        // applies 7 to a memo whose font the inspector row has already set to 7.
        EXPECT_TRUE(rptApplyFormat(Tag, values, &selection, nullptr).Changed);
        return Saved("Memo1", Attributes);
    }

    // Reads the text as a percentage and returns the scale the window would take. No window is
    // involved, so the current scale is given as 1 throughout.
    String Zoom(const String& Text)
    {
        try {
            // An empty text gives no percentage and is marked "(unchanged)". For a number, the 1
            // passed to rptLimitScale is the scale kept for 0 and below, so "-5" gives plain
            // "Scale=1". "1.234,50" is 1234.5 %, hence 12.345; "2,50" is 2.5 % and is raised to
            // 0.25; 2147483647 is lowered to 20.
            const std::optional<Extended> percent =
                rptParseZoomText(Text == kEmoji ? String() : Text, GetResourceString(kZoomHint));
            // The window bounds the zoom it is given.
            return percent ? "Scale=" + FloatToStr(rptLimitScale(*percent / 100, 1)) : String("Scale=1 (unchanged)");
        } catch (const ErptTypedNumber& e) {
            return Told(e.Message());
        }
    }

    // The preview window's zoom box, read as the designer's is; the preview bounds it.
    static String PreviewZoom(const String& Text)
    {
        // A new state for each text, so that no zoom carries over. Unlike the designer's box, 0
        // and below do not keep the current zoom here: "-5" comes back as 0.25, the lower bound
        // applied by SetZoom.
        TrptPreviewState state;
        try {
            Extended zoom = 0;
            if (!TrptPreviewState::ZoomFromText(Text == kEmoji ? String() : Text, zoom))
                return "Zoom=1 (unchanged)";
            state.SetZoom(zoom);
        } catch (const ErptTypedNumber& e) {
            return Told(e.Message());
        }
        // Read back from the state after SetZoom, so the value shown is the bounded one:
        // "1.234,50" gives 12.345 and 2147483647 gives 20.
        return "Zoom=" + FloatToStr(state.GetZoom());
    }

    // Two different checks show in this field's outcomes. 2147483647 is refused for lying outside
    // -2645 to 2645, while "-5" passes that range and is refused for not being above 0.
    String PageWidth(const String& Text)
    {
        TrptPageEditorForm dialog(designer.get());
        return Dialog<TrptPageEditorForm>(&dialog, [&](TrptPageEditorForm* d) { Type(d->WidthE, Text); },
                                          [&] { return Saved("Page1", {"PaperWidth"}); });
    }

    // A length field of the preview's page settings dialog on the report's page.
    String PreviewPageLength(TEdit* TrptPageSettingsForm::*Field, const char* Attribute, const String& Text)
    {
        // This dialog gets no designer, only the page and the report, which must both be set
        // before it runs. It still reads centimetres: "2,50" is saved as 25.
        TrptPageSettingsForm dialog(nullptr);
        dialog.Page = page;
        dialog.Report = report.get();
        // Field is a pointer to a member, so one helper serves the width, the height and the four
        // margins. Attribute has to name the property that this box feeds, or the result would
        // show an untouched value.
        return Dialog<TrptPageSettingsForm>(&dialog, [&](TrptPageSettingsForm* d) { Type(d->*Field, Text); },
                                            [&] { return Saved("Page1", {Attribute}); });
    }

    // The count must be a whole number from 0 to 32767. "0" is accepted and shows as "RowCount=-",
    // because the default is not written to the template.
    String Records(const String& Text)
    {
        TrptDataBandEditorForm dialog(designer.get());
        dialog.DataBand = masterData;
        return Dialog<TrptDataBandEditorForm>(&dialog, [&](TrptDataBandEditorForm* d) { Type(d->RecordsE, Text); },
                                              [&] { return Saved("MasterData1", {"RowCount"}); });
    }

    // The same zoom can be typed in the inspector, and the two rows expect the same limits, 0.5 to
    // 1000, and the same values. Only the field name in the message differs, so a change to one
    // limit has to be made for both.
    String BarcodeZoom(const String& Text)
    {
        TrptBarcodeEditorForm dialog(designer.get());
        dialog.BarcodeView = barcode;
        return Dialog<TrptBarcodeEditorForm>(&dialog, [&](TrptBarcodeEditorForm* d) { Type(d->ZoomE, Text); },
                                             [&] { return Saved("BarCode1", {"Zoom"}); });
    }

    // Goes straight from the parser to the report's print options, without a dialog. Only the
    // upper limit is enforced here: 2147483647 is refused as above 9999, while "-5" and "0" are
    // stored as they are.
    String ReportCopies(const String& Text)
    {
        try {
            report->GetPrintOptions()->SetCopies(rptParseCopies(Text == kEmoji ? String() : Text));
        } catch (const ErptTypedNumber& e) {
            return Told(e.Message());
        }
        return Saved("TrptReport", {"PrintOptions.Copies"});
    }

    // Stricter than ReportCopies: the range is 1 to 9999, so "0" and "-5" are refused too.
    // SetCopies takes the raw text and the verdict comes from Confirm, which has one message for
    // all refusals and does not quote the text.
    String PrintCopies(const String& Text)
    {
        TrptPrintDialogModel model(report.get());
        model.SetCopies(Text == kEmoji ? String() : Text);
        if (model.Confirm() != TrptPrintDialogModel::TConfirmation::Print) return Told(model.GetError());
        return "Copies=" + IntToStr(report->GetPrintOptions()->GetCopies());
    }

    String GridStep(const String& Text)
    {
        // Settings are made anew for each text, so a step that is kept is the initial one. "-5"
        // and "0" come after "10,5" in the list and still give 0.1, not 10.5.
        TrptDesignerSettings settings;
        // The other fields hold readable values, so that a refusal can only come from the text put
        // into Grid1.
        TrptOptionFields fields{"0,5", "0,1", "8", "8", "4", "10", "10"};
        fields.Grid1 = Text == kEmoji ? String() : Text;
        try {
            // Reads all the fields together and writes to settings. The catch takes EConvertError,
            // where the other helpers take ErptTypedNumber.
            rptReadOptionFields(fields, true, settings);
        } catch (const EConvertError& e) {
            return Told(e.Message());
        }
        return "Grid1=" + FloatToStr(settings.Grid1);
    }

    // Shared by the inspector, frame dialog and tool bar rows, which therefore see the values that
    // earlier rows left in it.
    TrptMemoView* memo;
    TrptBarCodeView* barcode;
};

// All rows run on one fixture, so their order is part of the expectations. The line width row ends
// with 7 stored, which is why the shadow width row shows Frame.LeftLine.Width=7. The preview's
// width and height rows leave a page of 70 by 70, so a margin of "007", which is 70, is refused
// because the two margins must total less than the page. Moving or dropping a row can change the
// outcomes of later ones.
TEST_F(OwnerNumbers, EveryFieldReadsATypedTextOneWayOrRefusesIt)
{
    // "told:" the refusal's message; else the value where it ends up ("-": not written,
    // the value being the default). A zoom is bounded by its window: the designer's (0
    // and below keep it, 25 % to 2000 %) and the preview's (25 % to 2000 %) read the same
    // text alike. A grid step of 0 or less keeps the old one; report copies of 0 and below
    // are stored as typed and print one copy. Typing "0" into the frame dialog's line
    // width list completes it to its first item, "0,1".
    const String n30 = String(30, '9') + "...";
    // One field of the designer: a label for failure messages, the action that enters a text and
    // reports what came of it, and the expected reports.
    struct Row {
        const char* field;
        std::function<String(const String&)> enter;
        std::vector<String> outcomes;   // one for each of kTyped
    };
    // The order of checks shows in the whole-number fields: "2,500" is refused as ambiguous before
    // anyone asks whether it is whole, and "2,50" is refused as not whole before its range is
    // looked at. The actions capture the fixture, so the table is valid only inside this test.
    const Row table[] = {
        {"inspector Width (cm)", [this](const String& s) { return Inspector("Width", s, {"Width"}); },
         {"Width=94.488188976378",
          "told: Width: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Width=18.8976377952756",
          "Width=0.0377952755905512",
          "told: Width: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Width=46658.2677165354",
          "Width=46658.2677165354",
          "Width=396.850393700787",
          "told: Width: \"1e3\" 不是有效的数字",
          "told: Width: \"-5\" 必须在 0 到 2645 之间",
          "Width=0",
          "told: Width: \"\" 不是有效的数字",
          "Width=264.566929133858",
          "told: Width: \"" + n30 + "\" 不是有效的数字",
          "told: Width: \"\" 不是有效的数字",
          "told: Width: \"1e308\" 不是有效的数字",
          "told: Width: \"2147483647\" 必须在 0 到 2645 之间"}},
        {"inspector Font.Size",
         [this](const String& s) { return Inspector("Size", s, {"Font.Height", "Font.Size"}); },
         {"told: Size: \"2,50\" 不是整数",
          "told: Size: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: Size: \"0,500\" 不是整数",
          "told: Size: \"0,001\" 不是整数",
          "told: Size: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: Size: \"1.234,50\" 不是整数",
          "told: Size: \"1,234.50\" 不是整数",
          "told: Size: \"10,5\" 不是整数",
          "told: Size: \"1e3\" 不是有效的数字",
          "told: Size: \"-5\" 必须在 1 到 1638 之间",
          "told: Size: \"0\" 必须在 1 到 1638 之间",
          "told: Size: \"\" 不是有效的数字",
          "Font.Height=-9 Font.Size=-",
          "told: Size: \"" + n30 + "\" 不是有效的数字",
          "told: Size: \"\" 不是有效的数字",
          "told: Size: \"1e308\" 不是有效的数字",
          "told: Size: \"2147483647\" 必须在 1 到 1638 之间"}},
        {"inspector GapX", [this](const String& s) { return Inspector("GapX", s, {"GapX"}); },
         {"GapX=2.5",
          "told: GapX: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "GapX=0.5",
          "GapX=0.001",
          "told: GapX: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "GapX=1234.5",
          "GapX=1234.5",
          "GapX=10.5",
          "told: GapX: \"1e3\" 不是有效的数字",
          "GapX=-5",
          "GapX=0",
          "told: GapX: \"\" 不是有效的数字",
          "GapX=7",
          "told: GapX: \"" + n30 + "\" 不是有效的数字",
          "told: GapX: \"\" 不是有效的数字",
          "told: GapX: \"1e308\" 不是有效的数字",
          "told: GapX: \"2147483647\" 必须在 -1000000 到 1000000 之间"}},
        {"inspector Tag", [this](const String& s) { return Inspector("Tag", s, {"Tag"}); },
         {"told: Tag: \"2,50\" 不是整数",
          "told: Tag: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: Tag: \"0,500\" 不是整数",
          "told: Tag: \"0,001\" 不是整数",
          "told: Tag: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: Tag: \"1.234,50\" 不是整数",
          "told: Tag: \"1,234.50\" 不是整数",
          "told: Tag: \"10,5\" 不是整数",
          "told: Tag: \"1e3\" 不是有效的数字",
          "Tag=-5",
          "Tag=-",
          "told: Tag: \"\" 不是有效的数字",
          "Tag=7",
          "told: Tag: \"" + n30 + "\" 不是有效的数字",
          "told: Tag: \"\" 不是有效的数字",
          "told: Tag: \"1e308\" 不是有效的数字",
          "Tag=2147483647"}},
        {"frame dialog line width", [this](const String& s) { return FrameDialog(false, s); },
         {"Frame.Width=- Frame.LeftLine.Width=2.5 Frame.ShadowWidth=-",
          "told: 外框宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Frame.Width=- Frame.LeftLine.Width=0.5 Frame.ShadowWidth=-",
          "Frame.Width=- Frame.LeftLine.Width=0.001 Frame.ShadowWidth=-",
          "told: 外框宽度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 外框宽度: \"1.234,50\" 必须在 0 到 1000 之间",
          "told: 外框宽度: \"1,234.50\" 必须在 0 到 1000 之间",
          "Frame.Width=- Frame.LeftLine.Width=10.5 Frame.ShadowWidth=-",
          "told: 外框宽度: \"1e3\" 不是有效的数字",
          "told: 外框宽度: \"-5\" 必须在 0 到 1000 之间",
          "Frame.Width=- Frame.LeftLine.Width=0.1 Frame.ShadowWidth=-",
          "told: 外框宽度: \"\" 不是有效的数字",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=-",
          "told: 外框宽度: \"" + n30 + "\" 不是有效的数字",
          "told: 外框宽度: \"\" 不是有效的数字",
          "told: 外框宽度: \"1e308\" 不是有效的数字",
          "told: 外框宽度: \"2147483647\" 必须在 0 到 1000 之间"}},
        {"frame dialog shadow width", [this](const String& s) { return FrameDialog(true, s); },
         {"Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=2.5",
          "told: 阴影宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=0.5",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=0.001",
          "told: 阴影宽度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 阴影宽度: \"1.234,50\" 必须在 0 到 1000 之间",
          "told: 阴影宽度: \"1,234.50\" 必须在 0 到 1000 之间",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=10.5",
          "told: 阴影宽度: \"1e3\" 不是有效的数字",
          "told: 阴影宽度: \"-5\" 必须在 0 到 1000 之间",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=0",
          "told: 阴影宽度: \"\" 不是有效的数字",
          "Frame.Width=- Frame.LeftLine.Width=7 Frame.ShadowWidth=7",
          "told: 阴影宽度: \"" + n30 + "\" 不是有效的数字",
          "told: 阴影宽度: \"\" 不是有效的数字",
          "told: 阴影宽度: \"1e308\" 不是有效的数字",
          "told: 阴影宽度: \"2147483647\" 必须在 0 到 1000 之间"}},
        {"tool bar frame width", [this](const String& s) { return ToolBar(fmtFrameWidth, s, {"Frame.Width"}); },
         {"Frame.Width=2.5",
          "told: 外框宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Frame.Width=0.5",
          "Frame.Width=0.001",
          "told: 外框宽度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 外框宽度: \"1.234,50\" 必须在 0 到 1000 之间",
          "told: 外框宽度: \"1,234.50\" 必须在 0 到 1000 之间",
          "Frame.Width=10.5",
          "told: 外框宽度: \"1e3\" 不是有效的数字",
          "told: 外框宽度: \"-5\" 必须在 0 到 1000 之间",
          "Frame.Width=0",
          "told: 外框宽度: \"\" 不是有效的数字",
          "Frame.Width=7",
          "told: 外框宽度: \"" + n30 + "\" 不是有效的数字",
          "told: 外框宽度: \"\" 不是有效的数字",
          "told: 外框宽度: \"1e308\" 不是有效的数字",
          "told: 外框宽度: \"2147483647\" 必须在 0 到 1000 之间"}},
        {"tool bar font size",
         [this](const String& s) { return ToolBar(fmtFontSize, s, {"Font.Height", "Font.Size"}); },
         {"told: 字体大小: \"2,50\" 不是整数",
          "told: 字体大小: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 字体大小: \"0,500\" 不是整数",
          "told: 字体大小: \"0,001\" 不是整数",
          "told: 字体大小: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 字体大小: \"1.234,50\" 不是整数",
          "told: 字体大小: \"1,234.50\" 不是整数",
          "told: 字体大小: \"10,5\" 不是整数",
          "told: 字体大小: \"1e3\" 不是有效的数字",
          "told: 字体大小: \"-5\" 必须在 1 到 1638 之间",
          "told: 字体大小: \"0\" 必须在 1 到 1638 之间",
          "told: 字体大小: \"\" 不是有效的数字",
          "Font.Height=-9 Font.Size=-",
          "told: 字体大小: \"" + n30 + "\" 不是有效的数字",
          "told: 字体大小: \"\" 不是有效的数字",
          "told: 字体大小: \"1e308\" 不是有效的数字",
          "told: 字体大小: \"2147483647\" 必须在 1 到 1638 之间"}},
        {"tool bar zoom", [this](const String& s) { return Zoom(s); },
         {"Scale=0.25",
          "told: 显示比率: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Scale=0.25",
          "Scale=0.25",
          "told: 显示比率: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Scale=12.345",
          "Scale=12.345",
          "Scale=0.25",
          "told: 显示比率: \"1e3\" 不是有效的数字",
          "Scale=1",
          "Scale=1",
          "Scale=1 (unchanged)",
          "Scale=0.25",
          "told: 显示比率: \"" + n30 + "\" 不是有效的数字",
          "Scale=1 (unchanged)",
          "told: 显示比率: \"1e308\" 不是有效的数字",
          "Scale=20"}},
        {"preview zoom", [](const String& s) { return PreviewZoom(s); },
         {"Zoom=0.25",
          "told: 显示比例: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Zoom=0.25",
          "Zoom=0.25",
          "told: 显示比例: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Zoom=12.345",
          "Zoom=12.345",
          "Zoom=0.25",
          "told: 显示比例: \"1e3\" 不是有效的数字",
          "Zoom=0.25",
          "Zoom=0.25",
          "Zoom=1 (unchanged)",
          "Zoom=0.25",
          "told: 显示比例: \"" + n30 + "\" 不是有效的数字",
          "Zoom=1 (unchanged)",
          "told: 显示比例: \"1e308\" 不是有效的数字",
          "Zoom=20"}},
        {"page settings width (cm)", [this](const String& s) { return PageWidth(s); },
         {"PaperWidth=25",
          "told: 宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperWidth=5",
          "PaperWidth=0.01",
          "told: 宽度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperWidth=12345",
          "PaperWidth=12345",
          "PaperWidth=105",
          "told: 宽度: \"1e3\" 不是有效的数字",
          "told: 宽度: \"-5\" 必须大于 0",
          "told: 宽度: \"0\" 必须大于 0",
          "told: 宽度: \"\" 不是有效的数字",
          "PaperWidth=70",
          "told: 宽度: \"" + n30 + "\" 不是有效的数字",
          "told: 宽度: \"\" 不是有效的数字",
          "told: 宽度: \"1e308\" 不是有效的数字",
          "told: 宽度: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview page width (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::WidthE, "PaperWidth", s); },
         {"PaperWidth=25",
          "told: 宽度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperWidth=5",
          "PaperWidth=0.01",
          "told: 宽度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperWidth=12345",
          "PaperWidth=12345",
          "PaperWidth=105",
          "told: 宽度: \"1e3\" 不是有效的数字",
          "told: 宽度: \"-5\" 必须大于 0",
          "told: 宽度: \"0\" 必须大于 0",
          "told: 宽度: \"\" 不是有效的数字",
          "PaperWidth=70",
          "told: 宽度: \"" + n30 + "\" 不是有效的数字",
          "told: 宽度: \"\" 不是有效的数字",
          "told: 宽度: \"1e308\" 不是有效的数字",
          "told: 宽度: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview page height (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::HeightE, "PaperHeight", s); },
         {"PaperHeight=25",
          "told: 高度: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperHeight=5",
          "PaperHeight=0.01",
          "told: 高度: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "PaperHeight=12345",
          "PaperHeight=12345",
          "PaperHeight=105",
          "told: 高度: \"1e3\" 不是有效的数字",
          "told: 高度: \"-5\" 必须大于 0",
          "told: 高度: \"0\" 必须大于 0",
          "told: 高度: \"\" 不是有效的数字",
          "PaperHeight=70",
          "told: 高度: \"" + n30 + "\" 不是有效的数字",
          "told: 高度: \"\" 不是有效的数字",
          "told: 高度: \"1e308\" 不是有效的数字",
          "told: 高度: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview left margin (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::MarginLeftE, "LeftMargin", s); },
         {"LeftMargin=25",
          "told: 左: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "LeftMargin=5",
          "LeftMargin=0.01",
          "told: 左: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 左和右之和必须小于宽度",
          "told: 左和右之和必须小于宽度",
          "told: 左和右之和必须小于宽度",
          "told: 左: \"1e3\" 不是有效的数字",
          "told: 左: \"-5\" 不能小于 0",
          "LeftMargin=0",
          "told: 左: \"\" 不是有效的数字",
          "told: 左和右之和必须小于宽度",
          "told: 左: \"" + n30 + "\" 不是有效的数字",
          "told: 左: \"\" 不是有效的数字",
          "told: 左: \"1e308\" 不是有效的数字",
          "told: 左: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview top margin (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::MarginTopE, "TopMargin", s); },
         {"TopMargin=25",
          "told: 上: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "TopMargin=5",
          "TopMargin=0.01",
          "told: 上: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 上和下之和必须小于高度",
          "told: 上和下之和必须小于高度",
          "told: 上和下之和必须小于高度",
          "told: 上: \"1e3\" 不是有效的数字",
          "told: 上: \"-5\" 不能小于 0",
          "TopMargin=0",
          "told: 上: \"\" 不是有效的数字",
          "told: 上和下之和必须小于高度",
          "told: 上: \"" + n30 + "\" 不是有效的数字",
          "told: 上: \"\" 不是有效的数字",
          "told: 上: \"1e308\" 不是有效的数字",
          "told: 上: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview right margin (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::MarginRightE, "RightMargin", s); },
         {"RightMargin=25",
          "told: 右: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "RightMargin=5",
          "RightMargin=0.01",
          "told: 右: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 左和右之和必须小于宽度",
          "told: 左和右之和必须小于宽度",
          "told: 左和右之和必须小于宽度",
          "told: 右: \"1e3\" 不是有效的数字",
          "told: 右: \"-5\" 不能小于 0",
          "RightMargin=0",
          "told: 右: \"\" 不是有效的数字",
          "told: 左和右之和必须小于宽度",
          "told: 右: \"" + n30 + "\" 不是有效的数字",
          "told: 右: \"\" 不是有效的数字",
          "told: 右: \"1e308\" 不是有效的数字",
          "told: 右: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"preview bottom margin (cm)",
         [this](const String& s) { return PreviewPageLength(&TrptPageSettingsForm::MarginBottomE, "BottomMargin", s); },
         {"BottomMargin=25",
          "told: 下: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "BottomMargin=5",
          "BottomMargin=0.01",
          "told: 下: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 上和下之和必须小于高度",
          "told: 上和下之和必须小于高度",
          "told: 上和下之和必须小于高度",
          "told: 下: \"1e3\" 不是有效的数字",
          "told: 下: \"-5\" 不能小于 0",
          "BottomMargin=0",
          "told: 下: \"\" 不是有效的数字",
          "told: 上和下之和必须小于高度",
          "told: 下: \"" + n30 + "\" 不是有效的数字",
          "told: 下: \"\" 不是有效的数字",
          "told: 下: \"1e308\" 不是有效的数字",
          "told: 下: \"2147483647\" 必须在 -2645 到 2645 之间"}},
        {"band records", [this](const String& s) { return Records(s); },
         {"told: 记录数量: \"2,50\" 不是整数",
          "told: 记录数量: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 记录数量: \"0,500\" 不是整数",
          "told: 记录数量: \"0,001\" 不是整数",
          "told: 记录数量: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 记录数量: \"1.234,50\" 不是整数",
          "told: 记录数量: \"1,234.50\" 不是整数",
          "told: 记录数量: \"10,5\" 不是整数",
          "told: 记录数量: \"1e3\" 不是有效的数字",
          "told: 记录数量: \"-5\" 必须在 0 到 32767 之间",
          "RowCount=-",
          "told: 记录数量: \"\" 不是有效的数字",
          "RowCount=7",
          "told: 记录数量: \"" + n30 + "\" 不是有效的数字",
          "told: 记录数量: \"\" 不是有效的数字",
          "told: 记录数量: \"1e308\" 不是有效的数字",
          "told: 记录数量: \"2147483647\" 必须在 0 到 32767 之间"}},
        {"barcode zoom", [this](const String& s) { return BarcodeZoom(s); },
         {"Zoom=2.5",
          "told: 比率: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Zoom=0.5",
          "told: 比率: \"0,001\" 必须在 0.5 到 1000 之间",
          "told: 比率: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 比率: \"1.234,50\" 必须在 0.5 到 1000 之间",
          "told: 比率: \"1,234.50\" 必须在 0.5 到 1000 之间",
          "Zoom=10.5",
          "told: 比率: \"1e3\" 不是有效的数字",
          "told: 比率: \"-5\" 必须在 0.5 到 1000 之间",
          "told: 比率: \"0\" 必须在 0.5 到 1000 之间",
          "told: 比率: \"\" 不是有效的数字",
          "Zoom=7",
          "told: 比率: \"" + n30 + "\" 不是有效的数字",
          "told: 比率: \"\" 不是有效的数字",
          "told: 比率: \"1e308\" 不是有效的数字",
          "told: 比率: \"2147483647\" 必须在 0.5 到 1000 之间"}},
        {"inspector barcode Zoom", [this](const String& s) { return InspectorOf(barcode, "Zoom", s, {"Zoom"}); },
         {"Zoom=2.5",
          "told: Zoom: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Zoom=0.5",
          "told: Zoom: \"0,001\" 必须在 0.5 到 1000 之间",
          "told: Zoom: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: Zoom: \"1.234,50\" 必须在 0.5 到 1000 之间",
          "told: Zoom: \"1,234.50\" 必须在 0.5 到 1000 之间",
          "Zoom=10.5",
          "told: Zoom: \"1e3\" 不是有效的数字",
          "told: Zoom: \"-5\" 必须在 0.5 到 1000 之间",
          "told: Zoom: \"0\" 必须在 0.5 到 1000 之间",
          "told: Zoom: \"\" 不是有效的数字",
          "Zoom=7",
          "told: Zoom: \"" + n30 + "\" 不是有效的数字",
          "told: Zoom: \"\" 不是有效的数字",
          "told: Zoom: \"1e308\" 不是有效的数字",
          "told: Zoom: \"2147483647\" 必须在 0.5 到 1000 之间"}},
        {"report settings copies", [this](const String& s) { return ReportCopies(s); },
         {"told: 打印份数: \"2,50\" 不是整数",
          "told: 打印份数: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 打印份数: \"0,500\" 不是整数",
          "told: 打印份数: \"0,001\" 不是整数",
          "told: 打印份数: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 打印份数: \"1.234,50\" 不是整数",
          "told: 打印份数: \"1,234.50\" 不是整数",
          "told: 打印份数: \"10,5\" 不是整数",
          "told: 打印份数: \"1e3\" 不是有效的数字",
          "PrintOptions.Copies=-5",
          "PrintOptions.Copies=0",
          "told: 打印份数: \"\" 不是有效的数字",
          "PrintOptions.Copies=7",
          "told: 打印份数: \"" + n30 + "\" 不是有效的数字",
          "told: 打印份数: \"\" 不是有效的数字",
          "told: 打印份数: \"1e308\" 不是有效的数字",
          "told: 打印份数: \"2147483647\" 不能大于 9999"}},
        {"print dialog copies", [this](const String& s) { return PrintCopies(s); },
         {"told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "Copies=7",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数",
          "told: 份数必须是 1 到 9999 之间的整数"}},
        {"options grid (cm)", [this](const String& s) { return GridStep(s); },
         {"Grid1=2.5",
          "told: 厘米: \"2,500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "Grid1=0.5",
          "Grid1=0.001",
          "told: 厘米: \"2.500\" 可读作 2.5 或 2500，请输入不带千位分隔符的数字",
          "told: 厘米: \"1.234,50\" 必须在 0.001 到 100 之间",
          "told: 厘米: \"1,234.50\" 必须在 0.001 到 100 之间",
          "Grid1=10.5",
          "told: 厘米: \"1e3\" 不是有效的数字",
          "Grid1=0.1",
          "Grid1=0.1",
          "told: 厘米: \"\" 不是有效的数字",
          "Grid1=7",
          "told: 厘米: \"" + n30 + "\" 不是有效的数字",
          "told: 厘米: \"\" 不是有效的数字",
          "told: 厘米: \"1e308\" 不是有效的数字",
          "told: 厘米: \"2147483647\" 必须在 0.001 到 100 之间"}},
    };
    for (const Row& row : table) {
        // Fatal on purpose: with a missing outcome the loop below would read past the end of the
        // vector. It ends the whole test, so later rows are not run either.
        ASSERT_EQ(row.outcomes.size(), kTyped.size()) << row.field;
        for (size_t i = 0; i < kTyped.size(); ++i) {
            // The label is cut to 20 characters to keep the 300 nines from filling the failure
            // output.
            SCOPED_TRACE(String(row.field) + " '" + kTyped[i].substr(0, 20) + "'");
            // Not fatal, so one wrong outcome does not hide the others. The texts are entered in
            // list order on the same objects, and an accepted value stays in place while later
            // texts are refused.
            EXPECT_EQ(row.enter(kTyped[i]), row.outcomes[i]);
            // A queued answer left over would be taken by a later dialog and make the wrong text
            // fail, so it is caught at the text that left it.
            EXPECT_EQ(PendingAnswers(), 0);
        }
    }
}

} // namespace

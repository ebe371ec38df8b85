#include "barcode/rptBarcodeEditor.h"

#include "barcode/rptBarcodeView.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/stdctrls/Buttons.h"
#include "platform/stdctrls/ComCtrls.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/stdctrls/Menus.h"
#include "platform/ui/testing/TestRobot.h"
#include "report/rptPages.h"
#include "report/rptReport.h"
#include "report/rptShapeView.h"
#include "report/tests/MirroredLayout.h"
#include "report/tests/TestDesigner.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Form = TrptBarcodeEditorForm;

class BarcodeEditor : public testing::Test {
protected:
    plat::test::PlatformScope platform;
    std::unique_ptr<TrptReport> report = std::make_unique<TrptReport>(nullptr);
    TrptReportPage* page = new TrptReportPage(report.get());
    TrptBarCodeView* view = new TrptBarCodeView(page);
    std::unique_ptr<TtestDesigner> designer = std::make_unique<TtestDesigner>(report.get());
    TPopupMenu menu{nullptr};

    std::unique_ptr<TrptComponentEditor> EditorOf(TrptComponent* object)
    {
        return std::unique_ptr<TrptComponentEditor>(
            GetComponentEditorRegistry()->GetComponentEditor(object, designer.get(), &menu));
    }
    // Opens the dialog on the object, lets work act on it, and returns Edit's result.
    bool EditWith(std::function<void(Form*)> work)
    {
        plat::test::AnswerNextDialog([work](TCustomForm* f) {
            auto* form = dynamic_cast<Form*>(f);
            ASSERT_NE(form, nullptr);
            work(form);
        });
        return EditorOf(view)->Edit();
    }
};

} // namespace

TEST_F(BarcodeEditor, IsTheEditorOfTheBarcodeObjectWithItsItemsBeforeTheViewItems)
{
    view->SetCalcCheckSum(true);
    view->SetShowText(false);
    auto editor = EditorOf(view);
    ASSERT_NE(dynamic_cast<TrptBarcodeEditor*>(editor.get()), nullptr);
    EXPECT_TRUE(editor->HasEditor());
    editor->GetMenuItems();
    TMenuItem* items = menu.GetItems();
    ASSERT_EQ(items->GetCount(), 6);
    EXPECT_EQ(items->GetItems(0)->GetCaption(), "计算检查码");
    EXPECT_EQ(items->GetItems(1)->GetCaption(), "显示文本");
    const Integer tags[] = {1, 2, 50, 51, 52, 53};
    const bool checks[] = {true, false, true, false, true, true};
    for (Integer i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items->GetItems(i)->GetTag(), tags[i]);
        EXPECT_EQ(items->GetItems(i)->GetChecked(), checks[i]);
    }
}

// The two barcode items change the selected barcode objects except a protected one;
// other objects of the selection are left to the view items.
TEST_F(BarcodeEditor, ItemsChangeOnlyTheBarcodesTheUserMayModify)
{
    auto* locked = new TrptBarCodeView(page);
    locked->SetRestrictions({rfDontModify});
    auto* shape = new TrptShapeView(page);
    designer->Select({locked, shape, view});

    EXPECT_TRUE(EditorOf(view)->Execute(TrptBarcodeEditor::CalcCheckSumTag, true));
    EXPECT_TRUE(view->GetCalcCheckSum());
    EXPECT_FALSE(locked->GetCalcCheckSum());
    EXPECT_TRUE(EditorOf(view)->Execute(TrptBarcodeEditor::ShowTextTag, false));
    EXPECT_FALSE(view->GetShowText());
    EXPECT_TRUE(locked->GetShowText());

    // A view item still reaches every modifiable view, the shape included.
    EXPECT_TRUE(EditorOf(view)->Execute(TrptViewEditor::PrintableTag, false));
    EXPECT_FALSE(view->GetPrintable());
    EXPECT_FALSE(shape->GetPrintable());
    EXPECT_TRUE(locked->GetPrintable());

    // Only protected barcodes and other objects: nothing changed.
    designer->Select({locked, shape});
    EXPECT_FALSE(EditorOf(view)->Execute(TrptBarcodeEditor::ShowTextTag, true));
    EXPECT_TRUE(locked->GetShowText());
}

TEST_F(BarcodeEditor, DialogShowsTheObjectAndWritesItBackOnOk)
{
    view->SetExpression("[Items.\"Code\"]");
    view->SetBarType(bcCodeEAN8);
    view->SetCalcCheckSum(true);
    view->SetShowText(false);
    view->SetZoom(1.5);
    view->SetRotation(180);
    designer->ExpressionAnswer = "[Items.\"EAN\"]";
    EXPECT_TRUE(EditWith([&](Form* form) {
        EXPECT_EQ(form->GetCaption(), "条码编辑器");
        EXPECT_EQ(form->CodeE->GetText(), "[Items.\"Code\"]");
        ASSERT_EQ(form->TypeCB->GetItems()->GetCount(), 23);
        EXPECT_EQ(form->TypeCB->GetItems()->GetStrings(12), "Codebar");
        EXPECT_EQ(form->TypeCB->GetItemIndex(), Integer(bcCodeEAN8));
        EXPECT_TRUE(form->CalcCheckSumCB->GetChecked());
        EXPECT_FALSE(form->ViewTextCB->GetChecked());
        EXPECT_EQ(form->ZoomE->GetText(), "1.5");
        EXPECT_TRUE(form->Rotation180RB->GetChecked());

        plat::test::Click(form->CodeExprB);
        form->TypeCB->SetItemIndex(Integer(bcCodeEAN13));
        plat::test::Click(form->CalcCheckSumCB);
        plat::test::Click(form->ViewTextCB);
        plat::test::Click(form->UpDown1, {8, 4});   // up: 1.6
        plat::test::Click(form->Rotation90RB);
        plat::test::Click(form->OkB);
    }));
    EXPECT_EQ(designer->EditedExpressions, std::vector<String>{"[Items.\"Code\"]"});
    EXPECT_EQ(view->GetExpression(), "[Items.\"EAN\"]");
    EXPECT_EQ(view->GetBarType(), bcCodeEAN13);
    EXPECT_FALSE(view->GetCalcCheckSum());
    EXPECT_TRUE(view->GetShowText());
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.6);
    EXPECT_EQ(view->GetRotation(), 90);
}

TEST_F(BarcodeEditor, CancelLeavesTheObjectAndReportsNoChange)
{
    designer->ExpressionAnswer = "";   // the expression editor cancelled keeps the text
    EXPECT_FALSE(EditWith([](Form* form) {
        plat::test::Click(form->CodeExprB);
        EXPECT_EQ(form->CodeE->GetText(), "");
        form->CodeE->SetText("[X]");
        form->TypeCB->SetItemIndex(Integer(bcCodeMSI));
        form->ZoomE->SetText("3");
        plat::test::Click(form->CancelB);
    }));
    EXPECT_EQ(view->GetExpression(), "");
    EXPECT_EQ(view->GetBarType(), bcCode39);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
}

// A comma or a point separates the decimals, whatever the locale's separator.
TEST_F(BarcodeEditor, ZoomReadsWithACommaOrAPoint)
{
    const struct {
        const char* text;
        bool valid;
        Extended zoom;
    } cases[] = {{"1,25", true, 1.25}, {"1.25", true, 1.25}, {"2", true, 2},       {"", false, 0},
                 {"1,2,3", false, 0},   {"x1", false, 0},      {"0,500", true, 0.5}, {"1000", true, 1000},
                 // two readings, an exponent, zooms no page draws and bars too thin for a
                 // reader are no zoom
                 {"2,500", false, 0},   {"1e3", false, 0},     {"-5", false, 0},     {"1001", false, 0},
                 {"0", false, 0},       {"0,001", false, 0},   {"0,49", false, 0},   {"0.5", true, 0.5}};
    for (Char separator : {'.', ','}) {
        const Char saved = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = separator;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            Extended zoom = 0;
            EXPECT_EQ(ParseBarcodeZoom(c.text, zoom), c.valid);
            if (c.valid) {
                EXPECT_DOUBLE_EQ(zoom, c.zoom);
            }
        }
        FormatSettings.DecimalSeparator = saved;
    }
}

// The arrows step the zoom by a tenth and stop at the smallest zoom a reader scans.
TEST_F(BarcodeEditor, TheArrowsStopAtTheSmallestZoom)
{
    EXPECT_FALSE(EditWith([](Form* form) {
        for (auto [typed, shown] : std::vector<std::pair<const char*, const char*>>{
                 {"0,7", "0.6"}, {"0.6", "0.5"}, {"0,5", "0.5"}, {"0,001", "0.9"}}) {
            SCOPED_TRACE(typed);
            form->ZoomE->SetText(typed);
            plat::test::Click(form->UpDown1, {8, 16});   // down
            EXPECT_EQ(form->ZoomE->GetText(), shown);
        }
        plat::test::Click(form->CancelB);
    }));
}

// OK with a zoom that is not a number is refused with a message and the dialog stays
// open; nothing of the object is written until OK is accepted.
TEST_F(BarcodeEditor, OkWithABadZoomIsRefusedAndWritesNothing)
{
    plat::test::AnswerNextDialog([](TCustomForm* f) {
        auto* form = dynamic_cast<Form*>(f);
        ASSERT_NE(form, nullptr);
        form->CodeE->SetText("'7'");
        form->TypeCB->SetItemIndex(Integer(bcCodeEAN13));
        form->ZoomE->SetText("zwei");
        plat::test::Click(form->OkB);
    });
    bool stillOpen = false;
    bool objectUntouched = false;
    plat::test::AnswerNextDialog(mrOk);   // the message
    plat::test::AnswerNextDialog([&](TCustomForm* f) {
        auto* form = dynamic_cast<Form*>(f);
        ASSERT_NE(form, nullptr);
        stillOpen = form->GetVisible();
        objectUntouched = view->GetExpression().empty() && view->GetBarType() == bcCode39;
        form->ZoomE->SetText("2,5");
        plat::test::Click(form->OkB);
    });
    EXPECT_TRUE(EditorOf(view)->Edit());
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(objectUntouched);
    const auto boxes = plat::test::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("zwei"), String::npos);
    EXPECT_EQ(view->GetExpression(), "'7'");
    EXPECT_EQ(view->GetBarType(), bcCodeEAN13);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 2.5);
}

// A code the report cannot calculate (a fixed code typed without quotes) is refused when
// the dialog is closed, with the report's message and the code as a fixed one is written,
// so that the owner learns it here and not when the program prints; a quoted code, a
// dataset field (the program gives the dataset when it prints) and no code at all are
// taken.
TEST_F(BarcodeEditor, OkWithACodeTheReportCannotCalculateIsRefused)
{
    const struct {
        const char* code;
        bool taken;
    } cases[] = {{"S7OWNER42", false}, {"'S7OWNER42'", true}, {"[Items.\"Code\"]", true}, {"", true},
                 {"'A' +", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        view->SetExpression("'before'");
        const size_t shown = plat::test::MessageBoxes().size();
        plat::test::AnswerNextDialog([&](TCustomForm* f) {
            auto* form = dynamic_cast<Form*>(f);
            ASSERT_NE(form, nullptr);
            form->CodeE->SetText(c.code);
            plat::test::Click(form->OkB);
            if (!c.taken) {
                plat::test::AnswerNextDialog(mrOk);   // the message
                plat::test::AnswerNextDialog(mrCancel);   // the dialog, still open
            }
        });
        EXPECT_EQ(EditorOf(view)->Edit(), c.taken);
        EXPECT_EQ(view->GetExpression(), c.taken ? String(c.code) : String("'before'"));
        const auto boxes = plat::test::MessageBoxes();
        ASSERT_EQ(boxes.size(), shown + (c.taken ? 0 : 1));
        if (!c.taken) {
            EXPECT_NE(boxes.back().text.find(String("'") + c.code + "'"), String::npos) << boxes.back().text;
            EXPECT_NE(boxes.back().text.find("固定的条码请写在单引号中"), String::npos) << boxes.back().text;
        }
        EXPECT_EQ(report->GetErrorLog()->Count(), 0) << report->GetErrorLog()->GetText();
        EXPECT_EQ(plat::test::PendingAnswers(), 0);
    }
}

// The refusal is owned by the dialog and seen above it, and Enter reaches it.
TEST_F(BarcodeEditor, TheRefusalIsSeenAboveTheDialog)
{
    String seen = "no refusal";
    plat::test::AnswerNextDialog([&](TCustomForm* f) {
        auto* form = dynamic_cast<Form*>(f);
        ASSERT_NE(form, nullptr);
        form->CodeE->SetText("S7OWNER42");
        plat::test::Click(form->OkB);
        plat::test::AnswerNextDialog([&seen, f](TCustomForm* box) {
            seen = plat::test::BoxSeenAbove(box, f->GetHandle());
            plat::test::PressKey(VK_RETURN);
        });
        plat::test::AnswerNextDialog(mrCancel);   // the dialog, still open
    });
    EXPECT_FALSE(EditorOf(view)->Edit());
    EXPECT_EQ(seen, "");
    EXPECT_EQ(plat::test::PendingAnswers(), 0);
}

TEST_F(BarcodeEditor, DialogLooksAsDesigned)
{
    view->SetBarType(bcCodeEAN13);
    view->SetCalcCheckSum(true);
    EditWith([](Form* form) {
        plat::test::RunUntilIdle();
        EXPECT_TRUE(plat::test::MatchesReference(plat::test::Snapshot(form),
                                                 std::string(TALO_TEST_DATA) + "/barcode-editor-dialog.png",
                                                 {.tolerance = 8, .masks = {}, .maxDifferentPixels = 40}));
        plat::test::Click(form->CancelB);
    });
}

// In a right-to-left locale the dialog is laid out mirrored, as the report's own dialogs
// are; in any other exactly as designed.
TEST_F(BarcodeEditor, TheDialogIsMirroredInARightToLeftLocaleOnly)
{
    std::unique_ptr<Form> ltr, rtl;
    {
        plat::test::LocaleScope locale("en_US.UTF-8");
        ltr = std::make_unique<Form>(designer.get());
    }
    {
        plat::test::LocaleScope locale("ar_EG.UTF-8");
        rtl = std::make_unique<Form>(designer.get());
    }
    EXPECT_EQ(ltr->CodeE->GetLeft(), 8);
    EXPECT_EQ(rtl->CodeE->GetLeft(), rtl->GetClientWidth() - 8 - rtl->CodeE->GetWidth());
    rpttest::ExpectMirrored(ltr.get(), rtl.get(), "barcode editor");
}

// A form stream naming the linking component loads.
TEST_F(BarcodeEditor, TheLinkingComponentLoadsFromAFormStream)
{
    TStringStream text("object Holder: TComponent\n  object BarcodeLink: TrptBarCodeObject\n  end\nend\n");
    TMemoryStream binary;
    ObjectTextToBinary(&text, &binary);
    binary.SetPosition(0);
    TComponent holder(nullptr);
    ReadComponent(&binary, &holder);
    ASSERT_EQ(holder.GetComponentCount(), 1);
    EXPECT_EQ(holder.GetComponent(0)->ClassType(), TrptBarCodeObject::StaticClass());
    EXPECT_EQ(holder.GetComponent(0)->GetName(), "BarcodeLink");
}

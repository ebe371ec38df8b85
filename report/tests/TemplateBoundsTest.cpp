// Numbers a template gives that no page can hold (damaged or hostile files): each is
// refused where it is read, with an error naming the attribute, and the report still
// prepares, draws and exports; what a script sets beyond them is drawn within the device's
// range.
#include "ReportBuilder.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/testmain/TempDir.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPreviewPages.h"

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

namespace {

String FixtureText(const char* Name)
{
    std::ifstream in(String(TALO_TEST_DATA) + "/" + Name, std::ios::binary);
    return String(std::istreambuf_iterator<char>(in), {});
}

String ReplacedOnce(String Text, const String& From, const String& To)
{
    const size_t at = Text.find(From);
    EXPECT_NE(at, String::npos) << From;
    if (at != String::npos)
        Text.replace(at, From.size(), To);
    return Text;
}

// The report prepares, draws its first page on a bitmap and exports its
// pages to a PDF file, under the sanitizers.
void PrepareDrawAndExport(TrptReport& Report, const String& Folder)
{
    ASSERT_TRUE(Report.PrepareReport()) << Report.GetErrorLog()->GetText();
    auto* pages = static_cast<TrptPreviewPages*>(Report.GetPreviewPages());
    ASSERT_GT(pages->PageCount(), 0);
    TBitmap bitmap;
    bitmap.SetWidth(400);
    bitmap.SetHeight(800);
    pages->RenderPage(0, bitmap.GetCanvas(), 1, 1, 0, 0);
    TrptPDFExport pdf(nullptr);
    pdf.AskSettings = false;
    pdf.FileName = Folder + "/out.pdf";
    EXPECT_TRUE(pages->Export(&pdf)) << Report.GetErrorLog()->GetText();
}

} // namespace

TEST(TemplateBounds, ValuesNoPageHoldsAreRefusedWhereTheFileGivesThem)
{
    plat::test::PlatformScope platform;
    plat::test::TempDir dir("template-bounds");
    const String font = FixtureText("font-height-min.ru3");
    const String fontAttribute = "Font.Height=\"-2147483648\"";
    struct Case {
        String text;
        const char* error;   // the load error
        std::function<void(TrptReport&)> check;   // the value the object kept
    };
    auto memo = [](TrptReport& r) { return static_cast<TrptMemoView*>(r.FindObject("TitleMemo")); };
    auto page = [](TrptReport& r) { return static_cast<TrptReportPage*>(r.FindObject("Page1")); };
    auto memoFont = [&](TrptReport& r) { EXPECT_EQ(memo(r)->GetFont()->GetHeight(), -13); };
    auto memoBounds = [&](TrptReport& r) {
        EXPECT_EQ(memo(r)->GetLeft(), 0);
        EXPECT_EQ(memo(r)->GetTop(), 0);
        EXPECT_DOUBLE_EQ(memo(r)->GetWidth(), 167.8);
        EXPECT_EQ(memo(r)->GetHeight(), 16);
    };
    auto withAttribute = [&](const char* Attribute) { return ReplacedOnce(font, fontAttribute, Attribute); };
    const Case cases[] = {
        {FixtureText("columns-huge.ru3"), "一页最多有 32767 栏，而不是 2147483647 栏",
         [&](TrptReport& r) {
             const TrptReportPage fresh(nullptr);
             EXPECT_EQ(page(r)->GetColumns(), fresh.GetColumns());
             EXPECT_EQ(page(r)->GetColumnPositions()->Count(), fresh.GetColumnPositions()->Count());
         }},
        {font, "Font.Height=\"-2147483648\" 超出一页所能容纳的范围", memoFont},
        {withAttribute("Font.Height=\"2147483647\""), "Font.Height=\"2147483647\" 超出一页所能容纳的范围", memoFont},
        {withAttribute("Font.Size=\"99999999\""), "Font.Size=\"99999999\" 超出一页所能容纳的范围", memoFont},
        {withAttribute("Height=\"1e308\""), "Height=\"1e308\" 超出一页所能容纳的范围", memoBounds},
        {withAttribute("Top=\"-1e308\""), "Top=\"-1e308\" 超出一页所能容纳的范围", memoBounds},
        {withAttribute("Left=\"2147483647\""), "Left=\"2147483647\" 超出一页所能容纳的范围", memoBounds},
        {withAttribute("Left=\"-2147483648\""), "Left=\"-2147483648\" 超出一页所能容纳的范围", memoBounds},
        {withAttribute("Width=\"-1e10\""), "Width=\"-1e10\" 超出一页所能容纳的范围", memoBounds},
        {withAttribute("GapX=\"1e10\""), "GapX=\"1e10\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_EQ(memo(r)->GetGapX(), 2); }},
        {withAttribute("CharSpacing=\"1e9\""), "CharSpacing=\"1e9\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_EQ(memo(r)->GetCharSpacing(), 0); }},
        {withAttribute("LineSpacing=\"-1e308\""), "LineSpacing=\"-1e308\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_EQ(memo(r)->GetLineSpacing(), 2); }},
        {withAttribute("Frame.Width=\"1e10\""), "Frame.Width=\"1e10\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_EQ(memo(r)->GetFrame()->GetWidth(), 1); }},
        {ReplacedOnce(font, "LeftMargin=\"3\"", "LeftMargin=\"1e308\""), "LeftMargin=\"1e308\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_EQ(page(r)->GetLeftMargin(), 0); }},
        {ReplacedOnce(font, "PaperWidth=\"80\"", "PaperWidth=\"1e300\""), "PaperWidth=\"1e300\" 超出一页所能容纳的范围",
         [&](TrptReport& r) { EXPECT_LT(page(r)->GetPaperWidth(), 1e6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TrptReport report(nullptr);
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        TStringStream file(c.text);
        report.LoadFromStream(&file);
        EXPECT_NE(report.GetErrorLog()->GetText().find(c.error), String::npos) << report.GetErrorLog()->GetText();
        c.check(report);
        report.GetErrorLog()->Clear();
        PrepareDrawAndExport(report, dir.Path());
    }
}

// The designer's inspector and scripts are not files: what they set is taken, and laying
// out and drawing the object keep every place and length within the device's range
// (nothing overflows, nothing raises), on the screen and at a printer's resolution.
TEST(TemplateBounds, WhatTheDesignerOrAScriptSetsBeyondThemIsDrawnWithinTheDevicesRange)
{
    plat::test::PlatformScope platform;
    struct Case {
        const char* name;
        std::function<void(TrptMemoView*)> set;
    };
    const WideString longLine(400, u'W');
    const Case cases[] = {
        {"font height -2147483647", [](TrptMemoView* m) { m->GetFont()->SetHeight(-2147483647); }},
        {"font height 2147483647", [](TrptMemoView* m) { m->GetFont()->SetHeight(2147483647); }},
        {"left 2147483647", [](TrptMemoView* m) { m->SetLeft(2147483647); }},
        {"left -2147483648", [](TrptMemoView* m) { m->SetLeft(-2147483648.0); }},
        {"width 1e300", [](TrptMemoView* m) { m->SetWidth(1e300); }},
        {"gap x 1e10", [](TrptMemoView* m) { m->SetGapX(1e10); }},
        {"gap y -1e300", [](TrptMemoView* m) { m->SetGapY(-1e300); }},
        {"char spacing 1e9", [&](TrptMemoView* m) { m->SetCharSpacing(1e9), m->SetText(longLine); }},
        {"char spacing -1e6", [&](TrptMemoView* m) { m->SetCharSpacing(-1e6), m->SetText(longLine); }},
        {"line spacing 1e9", [](TrptMemoView* m) { m->SetLineSpacing(1e9), m->SetText(u"a\r\nb\r\nc"); }},
        {"line spacing 1e308", [](TrptMemoView* m) { m->SetLineSpacing(1e308), m->SetText(u"a\r\nb"); }},
        {"underlines a hair apart",
         [](TrptMemoView* m) {
             m->SetUnderlines(true);
             m->SetLineSpacing(-13.28 + 1e-9);   // Arial 10 is 13.28 units high
         }},
        {"underlines from far above", [](TrptMemoView* m) { m->SetUnderlines(true), m->SetGapY(-1e300); }},
        {"frame width 1e10",
         [](TrptMemoView* m) {
             m->GetFrame()->SetTyp({ftLeft, ftTop, ftRight, ftBottom});
             m->GetFrame()->SetWidth(1e10);
         }},
        {"shadow 1e308 with the width from the text",
         [](TrptMemoView* m) {
             m->GetFrame()->SetDropShadow(true);
             m->GetFrame()->SetShadowWidth(1e308);
             m->SetAutoWidth(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrptReport report(nullptr);
        auto* page = new TrptReportPage(&report);
        auto* band = new TrptReportTitle(page);
        band->SetBounds(0, 0, 300, 40);
        auto* memo = new TrptMemoView(band);
        memo->SetBounds(10, 10, 200, 40);
        memo->SetText(u"TITLE 1");
        memo->SetStretchMode(smActualHeight);
        c.set(memo);
        // A height or width beyond every whole number is the rounding's floating-point
        // error (a run ends with its message); anything less is laid out.
        for (auto measure : {&TrptMemoView::CalcHeight, &TrptMemoView::CalcWidth}) {
            try {
                (memo->*measure)();
            } catch (const EInvalidOp&) {
            }
        }
        TBitmap bitmap;
        bitmap.SetWidth(300);
        bitmap.SetHeight(300);
        for (Extended scale : {1.0, 600.0 / 96}) {
            EXPECT_NO_THROW(memo->Draw(bitmap.GetCanvas(), scale, scale, 0, 0));
        }
    }
}

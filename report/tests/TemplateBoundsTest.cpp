// Numbers a template gives that no page can hold (damaged or hostile files): each is
// refused where it is read, with an error naming the attribute, and the report still
// prepares, draws and exports; what a script sets beyond them is drawn within the device's
// range.
#include "ReportBuilder.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Colors.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/HostileValues.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TestPaths.h"
#include "report/rptFrame.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPreviewPages.h"
#include "report/rptRegistry.h"
#include "report/rptStyles.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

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
        {ReplacedOnce(font, "Columns=\"1\"", "Columns=\"1\" PageCount=\"2147483647\""),
         "一页最多输出 32767 次，而不是 2147483647 次", [&](TrptReport& r) { EXPECT_EQ(page(r)->GetPageCount(), 1); }},
        {ReplacedOnce(font, "RowCount=\"3\"", "RowCount=\"2147483647\""), "一个数据带最多有 1000000 行，而不是 2147483647 行",
         [&](TrptReport& r) { EXPECT_EQ(static_cast<TrptDataBand*>(r.FindObject("MasterData1"))->GetRowCount(), 0); }},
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

namespace {

// A template of one page with a master data band over three rows holding one object; the
// page's, the band's and the object's attributes come from the placeholders.
String ProbeTemplate(const String& PageAttributes, const String& BandAttributes, const String& Probe)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<TrptReport Version=\"4.7.45\" ScriptLanguage=\"PascalScript\">\n"
           "  <TrptReportPage Name=\"Page1\" PaperWidth=\"80\" PaperHeight=\"200\" PaperSize=\"256\"" + PageAttributes + ">\n"
           "    <TrptMasterData Name=\"MasterData1\" Left=\"0\" Top=\"20\" Width=\"280\" Height=\"20\" RowCount=\"3\"" +
           BandAttributes + ">\n" + Probe + "\n"
           "    </TrptMasterData>\n"
           "  </TrptReportPage>\n"
           "</TrptReport>\n";
}

// The names of the published integer and float properties of an object, and of the
// objects it holds (Font.Size, Frame.Width), as a template names them.
void NumericAttributes(TObject* Obj, const String& Prefix, std::vector<String>& Names)
{
    for (PPropInfo prop : GetPropList(Obj)) {
        if (!prop->IsWritable() && prop->PropType->Kind != tkClass)
            continue;
        switch (prop->PropType->Kind) {
        case tkInteger:
        case tkFloat:
            Names.push_back(Prefix + prop->Name);
            break;
        case tkClass:
            if (TObject* held = GetObjectProp(Obj, prop); held && Prefix.empty() && !held->InheritsFrom(TComponent::StaticClass()))
                NumericAttributes(held, prop->Name + ".", Names);
            break;
        default:
            break;
        }
    }
}

} // namespace

// Every number a template gives to its page, a data band or any object the designer can
// place, given each hostile value: the template loads (a value no page holds refused with
// its error), prepares on a page or two (or says why it cannot) and draws; never an
// overflow, a loop without end or pages without number.
TEST(TemplateBounds, EveryNumberOfThePageABandAndEachObjectTakesHostileValues)
{
    plat::test::PlatformScope platform;
    struct Target {
        String element;            // the class, for the object; empty for the page and the band
        std::vector<String> names;
        int where;                 // 0 page, 1 band, 2 object
    };
    std::vector<Target> targets;
    {
        TrptReportPage page(nullptr);
        targets.push_back({"", {}, 0});
        NumericAttributes(&page, "", targets.back().names);
        TrptMasterData band(nullptr);
        targets.push_back({"", {}, 1});
        NumericAttributes(&band, "", targets.back().names);
    }
    TrptObjectCollection* registry = GetObjectRegistry();
    for (Integer i = 0; i < registry->GetCount(); ++i) {
        const TClass cls = registry->GetItem(i)->ObjectClass;
        if (!cls || !cls->InheritsFrom(TrptView::StaticClass()))
            continue;
        std::unique_ptr<TObject> probe(CreateObject(cls, nullptr));
        targets.push_back({cls->Name, {}, 2});
        NumericAttributes(probe.get(), "", targets.back().names);
    }
    {
        TrptReport plain(nullptr);
        TStringStream file(ProbeTemplate("", "", "      <TrptMemoView Name=\"Probe\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"16\"/>"));
        plain.LoadFromStream(&file);
        ASSERT_TRUE(plain.PrepareReport()) << plain.GetErrorLog()->GetText();
    }
    for (const Target& target : targets)
        for (const String& name : target.names)
            for (const plat::test::HostileValue& value : plat::test::HostileValues()) {
                const String attribute = " " + name + "=\"" + value.Name + "\"";
                SCOPED_TRACE((target.where == 0 ? "page" : target.where == 1 ? "band" : target.element) + attribute);
                const String probe = "      <" + (target.where == 2 ? target.element : String("TrptMemoView")) +
                                     " Name=\"Probe\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"16\"" +
                                     (target.where == 2 ? attribute : String()) + "/>";
                TrptReport report(nullptr);
                report.GetEngineOptions()->SetNewSilentMode(simSilent);
                TStringStream file(ProbeTemplate(target.where == 0 ? attribute : String(),
                                                 target.where == 1 ? attribute : String(), probe));
                try {
                    report.LoadFromStream(&file);
                } catch (const Exception&) {
                    continue;
                }
                // A value the reader refused (its error logged) left the template as it was.
                if (!report.GetErrorLog()->GetText().empty() || !report.PrepareReport())
                    continue;
                auto* pages = static_cast<TrptPreviewPages*>(report.GetPreviewPages());
                // Three rows: a page too small for a band puts each on pages of its own.
                EXPECT_LE(pages->PageCount(), 10);
                TBitmap bitmap;
                bitmap.SetWidth(300);
                bitmap.SetHeight(600);
                if (pages->PageCount() > 0)
                    pages->RenderPage(0, bitmap.GetCanvas(), 1, 1, 0, 0);
            }
}

namespace {

// Where each attribute of a file holding a number has its value: offset and length.
std::vector<std::pair<size_t, size_t>> NumberValues(const String& Text)
{
    std::vector<std::pair<size_t, size_t>> values;
    for (size_t at = Text.find("=\""); at != String::npos; at = Text.find("=\"", at + 2)) {
        const size_t first = at + 2, end = Text.find('"', first);
        if (end == String::npos || end == first)
            continue;
        Extended number = 0;
        if (TryStrToFloat(Text.substr(first, end - first), number))
            values.emplace_back(first, end - first);
    }
    return values;
}

// Each number of a file given each hostile value in turn, to Use.
void WithEveryNumberHostile(const String& Text, const std::function<void(const String&)>& Use)
{
    for (const auto& [at, length] : NumberValues(Text))
        for (const plat::test::HostileValue& value : plat::test::HostileValues()) {
            String patched = Text;
            patched.replace(at, length, value.Name);
            SCOPED_TRACE(Text.substr(Text.rfind(' ', at) + 1, at - Text.rfind(' ', at) - 1) + value.Name);
            Use(patched);
        }
}

} // namespace

// A prepared report whose numbers (page sizes, object places, fonts, frames) are each
// given the hostile values: the file is refused with an error of the framework, or its
// pages are built and drawn.
TEST(TemplateBounds, EveryNumberOfAPreparedFileTakesHostileValues)
{
    plat::test::PlatformScope platform;
    TrptReport source(nullptr);
    source.GetEngineOptions()->SetNewSilentMode(simSilent);
    TStringStream design(ProbeTemplate("", "", "      <TrptMemoView Name=\"Probe\" Left=\"0\" Top=\"0\" Width=\"100\" "
                                               "Height=\"16\" Frame.Width=\"2\" Text=\"[Line#]\"/>"));
    source.LoadFromStream(&design);
    ASSERT_TRUE(source.PrepareReport()) << source.GetErrorLog()->GetText();
    TStringStream saved("");
    source.GetPreviewPages()->SaveToStream(&saved);
    TBitmap bitmap;
    bitmap.SetWidth(300);
    bitmap.SetHeight(600);
    WithEveryNumberHostile(saved.DataString(), [&](const String& file) {
        TrptReport report(nullptr);
        auto* pages = static_cast<TrptPreviewPages*>(report.GetPreviewPages());
        TStringStream stream(file);
        // A value a page's object cannot take is said in an error box, for each object.
        for (int box = 0; box < 8; ++box)
            plat::test::AnswerNextDialog(mrOk);
        try {
            pages->LoadFromStream(&stream);
            for (Integer i = 0; i < pages->PageCount() && i < 3; ++i)
                pages->RenderPage(i, bitmap.GetCanvas(), 1, 1, 0, 0);
        } catch (const Exception&) {
        }
        plat::test::ClearAnswers();
    });
}

// A style file whose numbers (colours, fonts, frames) are each given the hostile values:
// the file is refused with an error of the framework, or its styles are applied to a
// report's text object, which prepares and draws.
TEST(TemplateBounds, EveryNumberOfAStyleFileTakesHostileValues)
{
    plat::test::PlatformScope platform;
    TrptStyles styles(nullptr);
    TrptStyleItem* style = styles.Add();
    style->SetName("Probe");
    style->SetColor(clYellow);
    style->GetFont()->SetSize(14);
    style->GetFont()->SetColor(clRed);
    style->GetFrame()->SetWidth(2);
    TStringStream saved("");
    styles.SaveToStream(&saved);
    WithEveryNumberHostile(saved.DataString(), [&](const String& file) {
        TrptReport report(nullptr);
        report.GetEngineOptions()->SetNewSilentMode(simSilent);
        TStringStream design(ProbeTemplate("", "", "      <TrptMemoView Name=\"Probe\" Left=\"0\" Top=\"0\" Width=\"100\" "
                                                   "Height=\"16\" Style=\"Probe\" Text=\"Probe\"/>"));
        report.LoadFromStream(&design);
        TStringStream stream(file);
        try {
            report.GetStyles()->LoadFromStream(&stream);
        } catch (const Exception&) {
            return;
        }
        report.GetStyles()->Apply();
        if (!report.PrepareReport())
            return;
        TBitmap bitmap;
        bitmap.SetWidth(300);
        bitmap.SetHeight(600);
        static_cast<TrptPreviewPages*>(report.GetPreviewPages())->RenderPage(0, bitmap.GetCanvas(), 1, 1, 0, 0);
    });
}

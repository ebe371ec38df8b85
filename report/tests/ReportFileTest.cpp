// Report files written and read again: what an object was saved with is what it reads back.
#include "ReportBuilder.h"

#include "platform/core/CodePage.h"
#include "platform/core/Stream.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Graphics.h"
#include "report/rptOptions.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"

#include <gtest/gtest.h>

namespace {

class ReportFile : public ReportBuilder {
protected:
    String Save(TrptReport& from)
    {
        TStringStream stream;
        from.SaveToStream(&stream);
        return stream.DataString();
    }
    void Load(TrptReport& into, const String& text)
    {
        TStringStream stream(text);
        into.LoadFromStream(&stream);
    }
    // The attribute text of a file's root element.
    static String RootText(const String& text)
    {
        TStringStream stream(text);
        TrptXMLDocument document;
        document.LoadFromStream(&stream);
        return document.GetRoot()->GetText();
    }
};

struct FontState {
    String name;
    Integer size;
    TColor color;
    Integer style;
    Integer charset;
    bool parentFont;
};

FontState StateOf(TrptComponent* obj)
{
    TFont* f = obj->GetFont();
    return {f->GetName(), f->GetSize(), f->GetColor(), Integer(f->GetStyle().Mask()), f->GetCharset(),
            obj->GetParentFont()};
}

void ExpectSameFont(const FontState& want, TrptComponent* obj)
{
    SCOPED_TRACE(obj->GetName());
    const FontState got = StateOf(obj);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.size, want.size);
    EXPECT_EQ(got.color, want.color);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.charset, want.charset);
    EXPECT_EQ(got.parentFont, want.parentFont);
}

} // namespace

// An own font that holds the values a fresh font has (colour clWindowText, no style, the
// default character set) under a band whose font differs in each of them comes back as it
// was, and the file written from what was read is the same file.
TEST_F(ReportFile, OwnFontsReadBackUnderAParentWithAnotherFont)
{
    auto* band = Band<TrptMasterData>("MasterData1", 0, 40);
    band->GetFont()->SetColor(0);
    band->GetFont()->SetStyle(TFontStyles{fsBold, fsItalic});
    band->GetFont()->SetCharset(GB2312_CHARSET);
    band->GetFont()->SetName("SimSun");
    TrptMemoView* own = Memo(band, "Own", u"a");
    TFont fresh;
    fresh.SetName("Arial");
    fresh.SetSize(12);
    own->SetFont(&fresh);
    TrptMemoView* red = Memo(band, "Red", u"b");
    fresh.SetColor(clRed);
    red->SetFont(&fresh);
    TrptMemoView* follower = Memo(band, "Follower", u"c");

    const String file = Save(report);
    TrptReport read(nullptr);
    Load(read, file);
    for (TrptComponent* obj : {static_cast<TrptComponent*>(band), static_cast<TrptComponent*>(own),
                               static_cast<TrptComponent*>(red), static_cast<TrptComponent*>(follower)}) {
        TrptComponent* again = read.FindObject(obj->GetName());
        ASSERT_NE(again, nullptr) << obj->GetName();
        ExpectSameFont(StateOf(obj), again);
    }
    auto pages = [](const String& text) { return text.substr(text.find("<TrptReportPage")); };
    EXPECT_EQ(pages(Save(read)), pages(file));
}

// String values are written as UTF-8 under a declaration that says so, and read back as
// the program's text, the report's lists inside the file too; a file whose declaration
// has no "standalone=" still has its values read as the bytes they are.
TEST_F(ReportFile, StringValuesAreUtf8AndReadBack)
{
    const String printer = "预设";   // code page 936 bytes
    const String value = "'单价'";
    const String legacy = String("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") +
                          "<TrptReport PrintOptions.Printer=\"" + printer + "\"/>";
    for (bool fromLegacyFile : {false, true}) {
        SCOPED_TRACE(fromLegacyFile ? "legacy file" : "built in code");
        TrptReport written(nullptr);
        if (fromLegacyFile) {
            Load(written, legacy);
            ASSERT_EQ(written.GetPrintOptions()->GetPrinter(), printer);
        } else {
            written.GetPrintOptions()->SetPrinter(printer);
        }
        written.GetVariables()->SetVariables(" 分类", Null());
        written.GetVariables()->AddVariable("分类", "价格", value);

        const String file = Save(written);
        EXPECT_EQ(file.substr(0, file.find('\r')),
                  "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
        EXPECT_NE(file.find("PrintOptions.Printer=\"" + AnsiToUtf8(printer) + "\""), String::npos);
        EXPECT_EQ(file.find(printer), String::npos);
        EXPECT_EQ(file.find(value), String::npos);

        TrptReport read(nullptr);
        Load(read, file);
        EXPECT_EQ(read.GetPrintOptions()->GetPrinter(), printer);
        EXPECT_EQ(VarToStr(read.GetVariables()->GetVariables("价格")), value);
        EXPECT_EQ(RootText(Save(read)), RootText(file));
    }
}

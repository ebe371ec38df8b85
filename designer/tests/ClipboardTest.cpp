// The designer's clipboard: the text of copied objects, what a page takes of pasted
// text, where pasted objects go and what they are called.
#include "designer/surface/rptClipboard.h"

#include <cmath>

#include "DesignerWindowPart.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/testmain/TestPaths.h"
#include "platform/gfx/Graphics.h"
#include "platform/stdctrls/StdCtrls.h"
#include "platform/ui/Clipbrd.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDataSet.h"
#include "report/rptDialog.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptShapeView.h"

#include <gtest/gtest.h>

namespace {

// A dialog control of the tests.
class TrptClipButtonControl : public TrptDialogControl {
    TALO_CLASS(TrptClipButtonControl, TrptDialogControl)
public:
    explicit TrptClipButtonControl(TComponent* AOwner) : TrptDialogControl(AOwner)
    {
        SetControl(new TButton(nullptr));
    }
};

String Element(const char* Class, const char* Name, const char* Attributes = "")
{
    return String("<") + Class + " Name=\"" + Name + "\"" + Attributes + "/>";
}

std::vector<String> ClipboardNames(TList* List)
{
    std::vector<String> names;
    for (Integer i = 0; i < List->Count(); ++i) names.push_back(static_cast<TrptComponent*>(List->Get(i))->GetName());
    return names;
}

// A report page with a master band (top 20, height 60) holding two memos, and a memo
// directly on the page; the designer shows the page.
class ClipboardTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterClass(TrptClipButtonControl::StaticClass());
        page = new TrptReportPage(&report);
        page->SetName("Page1");
        band = new TrptMasterData(page);
        band->SetName("MasterData1");
        band->SetBounds(0, 20, 700, 60);
        memo1 = Memo(band, "Memo1", 10, 5);
        memo2 = Memo(band, "Memo2", 150, 30);
        memo3 = Memo(page, "Memo3", 300, 200);
        window.ShowPage(0);
    }
    static TrptMemoView* Memo(TrptComponent* Parent, const char* Name, Extended Left, Extended Top)
    {
        auto* memo = new TrptMemoView(Parent);
        memo->SetName(Name);
        memo->SetBounds(Left, Top, 100, 20);
        return memo;
    }
    // Pastes text onto the page shown.
    void Paste(const String& Text)
    {
        Clipboard()->SetAsText(Text);
        window.DesignClipboard.Paste();
    }

    TrptReport report{nullptr};
    TtestDesignerWindow window{&report};
    TrptReportPage* page = nullptr;
    TrptMasterData* band = nullptr;
    TrptMemoView* memo1 = nullptr;
    TrptMemoView* memo2 = nullptr;
    TrptMemoView* memo3 = nullptr;
};

} // namespace

TEST_F(ClipboardTest, CopiedTextIsTheHeaderAndOneElementPerObject)
{
    memo1->SetText(u"A");
    window.Select({memo1});
    window.DesignClipboard.Copy();
    EXPECT_EQ(Clipboard()->GetAsText(),
              String("#RU3 clipboard#\n\r") +
                  Element("TrptMemoView", "Memo1",
                          " Left=\"0\" Top=\"0\" Width=\"100\" Height=\"20\" Text=\"A\""));

    // A band alone brings its objects after it, in their order; with one of them selected
    // only that one comes.
    const struct {
        std::vector<TrptComponent*> selection;
        std::vector<String> elements;
    } cases[] = {
        {{band}, {"<TrptMasterData Name=\"MasterData1\"", "<TrptMemoView Name=\"Memo1\"", "<TrptMemoView Name=\"Memo2\""}},
        {{band, memo2}, {"<TrptMasterData Name=\"MasterData1\"", "<TrptMemoView Name=\"Memo2\""}},
        {{memo3, memo1}, {"<TrptMemoView Name=\"Memo1\"", "<TrptMemoView Name=\"Memo3\""}},   // in page order
    };
    for (const auto& c : cases) {
        window.GetSelectedObjects()->Clear();
        for (TrptComponent* o : c.selection) window.GetSelectedObjects()->Add(o);
        window.DesignClipboard.Copy();
        const String text = Clipboard()->GetAsText();
        ASSERT_EQ(text.substr(0, 17), "#RU3 clipboard#\n\r");
        String expected;
        size_t at = 17;
        for (const String& start : c.elements) {
            EXPECT_EQ(text.compare(at, start.size(), start), 0) << text;
            at = text.find("/>", at) + 2;   // nothing between two elements
        }
        EXPECT_EQ(at, text.size()) << text;   // nothing after the last one
    }
}

TEST_F(ClipboardTest, PositionsAreRelativeToTheGroupsTopLeftCorner)
{
    // A band that is not at the left edge (a vertical band) moves its objects right.
    band->SetVertical(true);
    band->SetLeft(60);
    window.Select({memo1, memo3});   // absolute (70, 25) and (300, 200)
    window.DesignClipboard.Copy();
    const String text = Clipboard()->GetAsText();
    EXPECT_NE(text.find("Name=\"Memo1\" Left=\"0\" Top=\"0\""), String::npos) << text;
    EXPECT_NE(text.find("Name=\"Memo3\" Left=\"230\" Top=\"175\""), String::npos) << text;
}

TEST_F(ClipboardTest, EachPageKindTakesItsKindOfObjects)
{
    const String header = "#RU3 clipboard#\n\r";
    const struct {
        const char* cls;
        bool report, dotMatrix, dialog, data;
    } cases[] = {
        {"TrptClipButtonControl", false, false, true, false},
        {"TrptUserDataSet", true, false, true, true},
        {"TrptDMPMemoView", false, true, false, false},
        {"TrptDMPLineView", false, true, false, false},
        {"TrptMasterData", true, true, false, false},
        {"TrptMemoView", true, false, false, true},
        {"TrptLineView", true, false, false, true},
        {"TrptShapeView", true, false, false, true},
        {"TrptPictureView", true, false, false, false},
    };
    TrptReport other(nullptr);
    TtestDesignerWindow designer(&other);
    TrptPage* pages[] = {new TrptReportPage(&other), new TrptDMPPage(&other), new TrptDialogPage(&other),
                         new TrptDataPage(&other)};
    for (const auto& c : cases) {
        const bool takes[] = {c.report, c.dotMatrix, c.dialog, c.data};
        for (Integer k = 0; k < 4; ++k) {
            SCOPED_TRACE(String(c.cls) + " on " + pages[k]->ClassName());
            designer.ShowPage(k);
            Clipboard()->SetAsText(header + Element(c.cls, "Pasted1", " Left=\"8\" Top=\"8\""));
            designer.DesignClipboard.Paste();
            TrptComponent* pasted = other.FindObject("Pasted1");
            EXPECT_EQ(pasted != nullptr, takes[k]);
            EXPECT_EQ(designer.GetSelectedObjects()->Count(), 1);
            EXPECT_EQ(designer.GetSelectedObjects()->Get(0), pasted ? static_cast<void*>(pasted) : pages[k]);
            delete pasted;
        }
    }
}

TEST_F(ClipboardTest, PastedObjectsGoIntoTheBandThatHoldsTheirTop)
{
    auto* other = new TrptReportPage(&report);
    other->SetName("Page2");
    window.ShowPage(1);
    Paste("#RU3 clipboard#\n\r" + Element("TrptPageHeader", "PageHeader1", " Top=\"0\" Height=\"40\"") +
          Element("TrptMemoView", "Inside1", " Left=\"12\" Top=\"30\"") +
          Element("TrptMemoView", "Below1", " Left=\"4\" Top=\"40\""));
    auto* header = report.FindObject("PageHeader1");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->GetParent(), other);
    EXPECT_EQ(report.FindObject("Inside1")->GetParent(), header);
    EXPECT_EQ(report.FindObject("Inside1")->GetTop(), 30);   // made relative to the band at 0
    EXPECT_EQ(report.FindObject("Inside1")->GetLeft(), 12);
    EXPECT_EQ(report.FindObject("Below1")->GetParent(), other);   // the band's bottom edge is outside
    EXPECT_EQ(ClipboardNames(window.GetSelectedObjects()), (std::vector<String>{"PageHeader1", "Below1"}));
    EXPECT_EQ(report.FindObject("Inside1")->GetGroupIndex(), 0);
    EXPECT_GE(window.GetObjects()->IndexOf(report.FindObject("Inside1")), 0);

    // A second page header is left out; what lay in it goes to the page.
    Paste("#RU3 clipboard#\n\r" + Element("TrptPageHeader", "PageHeader9", " Top=\"100\" Height=\"40\"") +
          Element("TrptMemoView", "Inside9", " Top=\"110\" GroupIndex=\"3\""));
    EXPECT_FALSE(report.FindObject("PageHeader9"));
    EXPECT_EQ(report.FindObject("Inside9")->GetParent(), other);
    EXPECT_EQ(report.FindObject("Inside9")->GetTop(), 110);
    EXPECT_EQ(report.FindObject("Inside9")->GetGroupIndex(), 0);
}

// Pasted text from elsewhere may place or size an object where the page cannot hold it
// (no designer copies such text): a length beyond what any page holds is refused as the
// text is read, so the object keeps its own; one the page still cannot hold is left out,
// as one the page does not take. The rest paste as usual; a diagonal line keeps its
// negative size.
TEST_F(ClipboardTest, ObjectsThePageCannotHoldAreLeftOut)
{
    const std::pair<const char*, const char*> beyond[] = {
        {"TrptMemoView", " Top=\"1e308\""},
        {"TrptMemoView", " Left=\"-1e308\""},
        {"TrptMemoView", " Width=\"1e300\" Height=\"1e300\""},
        {"TrptMemoView", " Height=\"99999999999999999999\""},
        {"TrptMemoView", " Width=\"-5\""},
        {"TrptMasterData", " Top=\"400\" Height=\"1e308\""},
    };
    for (auto [cls, attributes] : beyond) {
        SCOPED_TRACE(attributes);
        Paste("#RU3 clipboard#\n\r" + Element(cls, "Far1", attributes) +
              Element("TrptMemoView", "Near1", " Left=\"8\" Top=\"410\""));
        auto* far = report.FindObject("Far1");
        if (far) {
            for (Extended length : {far->GetLeft(), far->GetTop(), far->GetWidth(), far->GetHeight()})
                EXPECT_LE(std::fabs(length), 1e6);
            EXPECT_GE(far->GetWidth(), 0);
            EXPECT_GE(far->GetHeight(), 0);
        }
        auto* near = report.FindObject("Near1");
        ASSERT_TRUE(near);
        // On the page, or in the band kept at its own height where that holds its top.
        EXPECT_TRUE(near->GetParent() == page || (far && near->GetParent() == far));
        const std::vector<String> pastedNames =
            far ? std::vector<String>{"Far1", "Near1"} : std::vector<String>{"Near1"};
        EXPECT_EQ(ClipboardNames(window.GetSelectedObjects()), pastedNames);
        for (TrptComponent* pasted : {near, far}) {
            if (!pasted) continue;
            window.GetObjects()->Remove(pasted);
            delete pasted;
        }
        window.GetSelectedObjects()->Clear();
    }
    Paste("#RU3 clipboard#\n\r" + Element("TrptLineView", "Line9", " Diagonal=\"True\" Width=\"-30\" Height=\"20\""));
    auto* line = report.FindObject("Line9");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetWidth(), -30);
}

TEST_F(ClipboardTest, NamesStayUnlessTheReportHasThemAlready)
{
    window.Select({memo1});
    window.DesignClipboard.Copy();
    window.DesignClipboard.Paste();
    // Memo1 to Memo3 are taken: the pasted copy is the first free Memo.
    ASSERT_EQ(window.GetSelectedObjects()->Count(), 1);
    auto* copy = static_cast<TrptComponent*>(window.GetSelectedObjects()->Get(0));
    EXPECT_EQ(copy->GetName(), "Memo4");
    EXPECT_EQ(copy->GetLeft(), 0);
    EXPECT_EQ(copy->GetTop(), 0);

    TrptReport other(nullptr);
    TtestDesignerWindow there(&other);
    (new TrptReportPage(&other))->SetName("Page1");
    there.ShowPage(0);
    there.DesignClipboard.Paste();
    EXPECT_TRUE(other.FindObject("Memo1"));   // another report keeps the name

    // No name at all: a fresh one.
    Paste("#RU3 clipboard#\n\r" + Element("TrptShapeView", "", " Left=\"1\""));
    EXPECT_EQ(static_cast<TrptComponent*>(window.GetSelectedObjects()->Get(0))->GetName(), "Shape1");
}

TEST_F(ClipboardTest, NothingToPasteSelectsThePageAndBrokenTextStopsThePaste)
{
    Paste("#RU3 clipboard#\n\r");
    EXPECT_EQ(window.GetSelectedObjects()->Count(), 1);
    EXPECT_EQ(window.GetSelectedObjects()->Get(0), page);

    const String good = Element("TrptMemoView", "Early1", " Top=\"300\"");
    const struct {
        const char* what;
        String tail;
    } broken[] = {
        {"an unknown class", Element("TrptNoSuchView", "X1")},
        {"a cut-off element", "<TrptMemoView Name=\"Cut1\" Left=\"1"},
        {"a report", Element("TrptReport", "Report9")},
    };
    for (const auto& b : broken) {
        SCOPED_TRACE(b.what);
        Clipboard()->SetAsText("#RU3 clipboard#\n\r" + good + b.tail);
        EXPECT_THROW(window.DesignClipboard.Paste(), Exception);
        ASSERT_TRUE(report.FindObject("Early1"));   // what came before stays
        EXPECT_EQ(window.GetSelectedObjects()->Get(0), report.FindObject("Early1"));
        delete report.FindObject("Early1");
    }
}

// An element whose tag is blanks and control characters makes no object: it pastes
// nothing and the elements after it paste as usual. The first is text another program
// put on the clipboard (its first byte picked the report page to paste on).
TEST_F(ClipboardTest, AnElementThatMakesNoObjectPastesNothing)
{
    String saved;
    ASSERT_TRUE(plat::ReadWholeFile(String(TALO_TEST_DATA) + "/paste-control-char-element-null.bin", saved));
    ASSERT_EQ(saved[0], '\0');
    const String texts[] = {saved.substr(1), "#RU3 clipboard#\n\r<\t/>", "#RU3 clipboard#\n\r<\x01\x02 />"};
    const Integer objects = report.GetAllObjects()->Count();
    for (const String& text : texts) {
        SCOPED_TRACE(text);
        Paste(text);
        EXPECT_EQ(report.GetAllObjects()->Count(), objects);
        EXPECT_EQ(ClipboardNames(window.GetSelectedObjects()), std::vector<String>{"Page1"});

        Paste(text + Element("TrptMemoView", "After1"));
        EXPECT_EQ(ClipboardNames(window.GetSelectedObjects()), std::vector<String>{"After1"});
        delete report.FindObject("After1");
    }
}

TEST_F(ClipboardTest, PasteIsOfferedOnlyForDesignerText)
{
    const struct {
        String text;
        bool available;
    } cases[] = {
        {"#RU3 clipboard#\n\r", true},
        {"#RU3 clipboard#", true},
        {" #RU3 clipboard#\n\r", false},
        {"text #RU3 clipboard#", false},
        {"#RU3 clip", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Clipboard()->SetAsText(c.text);
        EXPECT_EQ(window.DesignClipboard.PasteAvailable(), c.available) << c.text;
    }
    Clipboard()->Clear();
    EXPECT_FALSE(window.DesignClipboard.PasteAvailable());
}

TEST_F(ClipboardTest, ChineseTextTravelsAsPlainASCIIAndComesBackWhole)
{
    const WideString text = u"价格\r\n\u0E01\U0001F600 ü";
    memo3->SetText(text);
    memo3->SetHint("提示");   // an 8-bit text of code page 936
    window.Select({memo3});
    window.DesignClipboard.Copy();
    const String copied = Clipboard()->GetAsText();
    for (char c : copied) ASSERT_LT(Byte(c), 0x80) << copied;

    TrptReport other(nullptr);
    TtestDesignerWindow there(&other);
    (new TrptReportPage(&other))->SetName("Page1");
    there.ShowPage(0);
    there.DesignClipboard.Paste();
    auto* pasted = dynamic_cast<TrptMemoView*>(other.FindObject("Memo3"));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GetText(), memo3->GetText());
    EXPECT_NE(pasted->GetText().find(u"\u0E01\U0001F600"), WideString::npos);
    EXPECT_EQ(pasted->GetHint(), "提示");
}

TEST_F(ClipboardTest, PicturesTravelByTheirNumber)
{
    auto* picture = new TrptPictureView(band);
    picture->SetName("Picture1");
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 2);
    picture->GetPicture()->Assign(&bitmap);
    window.ShowPage(0);
    window.Pictures.AddPicture(picture);   // number 1
    window.Select({picture});
    window.DesignClipboard.Copy();
    const String text = Clipboard()->GetAsText();
    EXPECT_NE(text.find(" ImageIndex=\"1\""), String::npos) << text;
    EXPECT_EQ(text.find("Picture."), String::npos) << text;
    EXPECT_TRUE(picture->PictureStored);   // the source is left as it was
    EXPECT_FALSE(picture->ImageIndexStored);

    window.DesignClipboard.Paste();
    auto* pasted = static_cast<TrptPictureView*>(window.GetSelectedObjects()->Get(0));
    ASSERT_NE(pasted, picture);
    ASSERT_TRUE(pasted->GetPicture()->GetGraphic());
    EXPECT_EQ(pasted->GetPicture()->GetGraphic()->SaveToBytes(), picture->GetPicture()->GetGraphic()->SaveToBytes());

    // A graphic put in after the cache numbered the picture travels as well.
    bitmap.SetSize(5, 1);
    picture->GetPicture()->Assign(&bitmap);
    window.Select({picture});
    window.DesignClipboard.Copy();
    window.DesignClipboard.Paste();
    pasted = static_cast<TrptPictureView*>(window.GetSelectedObjects()->Get(0));
    ASSERT_NE(pasted, picture);
    ASSERT_TRUE(pasted->GetPicture()->GetGraphic());
    EXPECT_EQ(pasted->GetPicture()->GetGraphic()->GetWidth(), 5);
    EXPECT_EQ(pasted->GetPicture()->GetGraphic()->SaveToBytes(), picture->GetPicture()->GetGraphic()->SaveToBytes());
}

// Copying a subreport leaves it and its page as they were, linked both ways; pasting it
// gives the pasted one a new page of its own. The page going later leaves no subreport
// pointing at it (this ran into freed memory when a copy had taken the page's link).
TEST_F(ClipboardTest, CopyingASubreportKeepsItsPageAndAPastedOneGetsItsOwn)
{
    auto* inner = new TrptReportPage(&report);
    inner->SetName("Page2");
    auto* subreport = new TrptSubreport(band);
    subreport->SetName("Subreport1");
    subreport->SetBounds(400, 10, 100, 40);
    subreport->SetPage(inner);
    const Integer pages = report.GetPagesCount();

    window.Select({subreport});
    window.DesignClipboard.Copy();
    EXPECT_EQ(subreport->GetPage(), inner);
    EXPECT_EQ(inner->GetSubreport(), subreport);
    EXPECT_NE(Clipboard()->GetAsText().find("<TrptSubreport Name=\"Subreport1\""), String::npos);

    window.DesignClipboard.Paste();
    ASSERT_EQ(window.GetSelectedObjects()->Count(), 1);
    auto* pasted = dynamic_cast<TrptSubreport*>(static_cast<TObject*>(window.GetSelectedObjects()->Get(0)));
    ASSERT_TRUE(pasted);
    ASSERT_NE(pasted, subreport);
    EXPECT_EQ(report.GetPagesCount(), pages + 1);
    ASSERT_TRUE(pasted->GetPage());
    EXPECT_NE(pasted->GetPage(), inner);
    EXPECT_EQ(pasted->GetPage(), report.GetPages(report.GetPagesCount() - 1));
    EXPECT_EQ(pasted->GetPage()->GetSubreport(), pasted);
    EXPECT_EQ(inner->GetSubreport(), subreport);   // the original's link stays

    // Two subreports on one page (as a file may have them): either going leaves the other
    // with the link, and the page going leaves neither pointing at it.
    auto* second = new TrptSubreport(band);
    second->SetName("Subreport9");
    second->SetPage(inner);
    EXPECT_EQ(inner->GetSubreport(), second);
    delete second;
    EXPECT_EQ(inner->GetSubreport(), subreport);
    second = new TrptSubreport(band);
    second->SetName("Subreport9");
    second->SetPage(inner);
    delete inner;
    EXPECT_EQ(subreport->GetPage(), nullptr);
    EXPECT_EQ(second->GetPage(), nullptr);
}

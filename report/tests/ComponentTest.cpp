/*
 * Exercises the report object model: names, the object tree, fonts, geometry, alignment, dataset
 * lookup, class metadata and the global registries. Tests on the fixture share one small tree,
 * built afresh for each of them; the others make their own roots, on the stack or behind a smart
 * pointer, and hang the rest below as owned heap objects. Test classes are registered first
 * wherever a test uses them. Within a test the steps build on each other, so an assertion often
 * depends on renames, deletions or loads made lines earlier. The class registry outlives a test,
 * so the test that adds entries to it takes them out again.
 */
#include "report/rptComponent.h"

#include "TestObjects.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Graphics.h"
#include "report/rptDataSet.h"
#include "report/rptBands.h"
#include "report/rptMemoView.h"
#include "report/rptOptions.h"
#include "report/rptPDFExport.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptXMLSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Its name holds "View" twice after the prefix, which shows that the stem loses just one of them:
// TrptViewHolderView gives HolderView, not Holder.
class TrptViewHolderView : public TrptReportComponent {
    TALO_CLASS(TrptViewHolderView, TrptReportComponent)
public:
    using TrptReportComponent::TrptReportComponent;
};

// Has no "Trpt" prefix, so nothing is stripped and the stem is the whole class name, leading T
// included.
class TPlainThing : public TrptComponent {
    TALO_CLASS(TPlainThing, TrptComponent)
public:
    using TrptComponent::TrptComponent;
};

// A report with one page holding two bands: Band1 (Memo1, Memo2) and Band2 (Memo3).
class ComponentTree : public testing::Test {
protected:
    // The order of creation is the order of the children, so it fixes the pre-order that the tests
    // spell out as a list of names.
    void SetUp() override
    {
        RegisterTestObjects();
        report = std::make_unique<TrptReport>(nullptr);
        page = new TrptTestPage(report.get());
        page->SetName("Page1");
        band1 = Make<TrptTestBand>(page, "Band1");
        memo1 = Make<TrptTestMemo>(band1, "Memo1");
        memo2 = Make<TrptTestMemo>(band1, "Memo2");
        band2 = Make<TrptTestBand>(page, "Band2");
        memo3 = Make<TrptTestMemo>(band2, "Memo3");
    }

    // The object is named after its constructor has placed it under the parent, so the name is
    // checked against a tree it already belongs to. The returned pointer is borrowed: the tree
    // frees the object.
    template <class C>
    C* Make(TrptComponent* parent, const String& name)
    {
        C* obj = new C(parent);
        obj->SetName(name);
        return obj;
    }

    // Owns the whole tree. The raw pointers below only borrow from it, and they dangle once a test
    // deletes or replaces the object they point to, as memo1 and memo2 do after band1 is deleted.
    std::unique_ptr<TrptReport> report;
    TrptTestPage* page = nullptr;
    TrptTestBand* band1 = nullptr;
    TrptTestBand* band2 = nullptr;
    TrptTestMemo* memo1 = nullptr;
    TrptTestMemo* memo2 = nullptr;
    TrptTestMemo* memo3 = nullptr;
};

// Joins the names with commas, in list order, so that one string comparison checks both membership
// and order. An empty list gives an empty string. The cast is unchecked: the list must hold
// TrptComponent objects only.
String ObjectNames(TList* list)
{
    String s;
    for (Integer i = 0; i < list->Count(); ++i)
        s += (i ? "," : "") + static_cast<TrptComponent*>(list->Get(i))->GetName();
    return s;
}

} // namespace

TEST(ReportComponentNames, StemsFromTheClassName)
{
    RegisterTestObjects();
    TrptReport report(nullptr);
    const struct {
        TrptComponent* obj;
        const char* stem;
    } cases[] = {
        {&report, "Report"},
        {new TrptDataPage(&report), "DataPage"},
        {new TrptTestView(&report), "Test"},
        {new TrptViewHolderView(&report), "HolderView"},   // the first "View" only
        {new TPlainThing(&report), "TPlainThing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.obj->GetNameStem(), c.stem);
}

TEST_F(ComponentTree, ObjectsArePartOfTheReportAndFoundInPreOrder)
{
    // The constructor was given band1, yet the owner is the report: the parent gives the place in
    // the tree, the owner the lifetime and the scope of names.
    EXPECT_EQ(memo1->GetOwner(), report.get());
    EXPECT_EQ(memo1->GetParent(), band1);
    EXPECT_EQ(memo1->GetReport(), report.get());
    EXPECT_EQ(memo1->GetPage(), page);
    EXPECT_EQ(ObjectNames(report->GetAllObjects()), "Page1,Band1,Memo1,Memo2,Band2,Memo3");
    // The search ignores case.
    EXPECT_EQ(page->FindObject("MEMO3"), memo3);
    EXPECT_EQ(page->FindObject("Page1"), nullptr);
    // Memo3 lies under Band2, and a search does not leave the subtree of the object asked.
    EXPECT_EQ(band1->FindObject("Memo3"), nullptr);

    delete band1;   // leaves the tree with its children
    EXPECT_EQ(ObjectNames(report->GetAllObjects()), "Page1,Band2,Memo3");
    // Six components less Band1, Memo1 and Memo2: deleting a band also takes its children out of
    // the report's ownership.
    EXPECT_EQ(report->GetComponentCount(), 3);
}

// Outside a report names need not be unique: the first in pre-order is the one found,
// however deep, and the search starts below the object asked.
TEST(ReportComponentNames, FindObjectTakesTheFirstInPreOrder)
{
    RegisterTestObjects();
    TrptTestPage root(nullptr);
    auto* band = new TrptTestBand(&root);
    band->SetName("Band");
    auto* deep = new TrptTestMemo(band);
    deep->SetName("Twin");
    auto* shallow = new TrptTestMemo(&root);
    shallow->SetName("twin");
    // Pre-order here is Band, Twin, twin. The memo inside the band comes before the one directly
    // on the page, although the latter is nearer to the root.
    EXPECT_EQ(root.FindObject("TWIN"), deep);
    EXPECT_EQ(band->FindObject("Twin"), deep);
    // An object does not find itself, and this one has no children.
    EXPECT_EQ(deep->FindObject("Twin"), nullptr);
    EXPECT_EQ(root.FindObject("Missing"), nullptr);
    // Frees the deep memo too, which leaves the page's own memo as the only match.
    delete band;
    EXPECT_EQ(root.FindObject("Twin"), shallow);
}

TEST_F(ComponentTree, UniqueNamesAndRenameRules)
{
    // These two renames set up the search for a free name below: MEMO2 must still block Memo2
    // although the case differs, while Memo3 becomes free.
    memo2->SetName("MEMO2");
    memo3->SetName("Other");
    auto* fresh = new TrptTestMemo(band2);
    fresh->NameStem = "Memo";
    // Tries the stem with rising numbers: Memo1 is taken, Memo2 is taken by MEMO2, so Memo3 is the
    // first one free.
    fresh->CreateUniqueName();
    EXPECT_EQ(fresh->GetName(), "Memo3");

    memo1->SetName("MEMO1");   // a change of case alone is not applied
    EXPECT_EQ(memo1->GetName(), "Memo1");
    try {
        // Clashes with memo3, now called Other, since duplicates are compared without regard to
        // case. ADD_FAILURE only records a failure if no exception came before it.
        memo1->SetName("other");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "重复的名称");
    }
    // A refused rename leaves the old name in place.
    EXPECT_EQ(memo1->GetName(), "Memo1");
    // A name must be a valid identifier, so it cannot start with a digit.
    EXPECT_THROW(memo1->SetName("1st"), EComponentError);

    // The new name below is valid and unused, so the flag alone can be the reason for the refusal.
    memo1->FromAncestor = true;
    try {
        memo1->SetName("Renamed");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Could not rename Memo1, it was introduced in the ancestor report");
    }
}

// A read into one object of a report checks the names it gives against the whole report:
// another object of the tree with the name refuses it as a duplicate, a component of the
// report outside its tree as the report's component. The same holds when the tree holds
// an object the report does not own (made without an owner and placed in the tree).
TEST_F(ComponentTree, AReadIntoAnObjectChecksNamesAgainstTheWholeReport)
{
    auto* loose = Make<TrptTestMemo>(page, "Loose");
    loose->SetParent(nullptr);   // still the report's component
    // Each object is named twice: the first name makes a new object, the second renames it.
    const String file = "<?xml version=\"1.0\" encoding=\"utf-8\"?><TrptTestBand Name=\"Band2\">"
                        "<TrptTestMemo Name=\"First\" Name=\"Memo1\"/>"
                        "<TrptTestMemo Name=\"Second\" Name=\"Loose\"/>"
                        "<TrptTestMemo Name=\"Third\" Name=\"Foreign\"/>"
                        "<TrptTestMemo Name=\"Fourth\" Name=\"Fresh\"/></TrptTestBand>";
    // The second pass loads into the same band2. Each load replaces the band's children, so the
    // objects of the first pass do not pile up; Memo3 from the fixture goes in the first load.
    for (const bool foreignInTree : {false, true}) {
        SCOPED_TRACE(foreignInTree ? "an object of no owner in the tree" : "every object the report's");
        if (foreignInTree) {
            // Named before it has a parent, while band2 still holds the Foreign made in the first
            // pass. The load then removes that one, and this object under band1 is what blocks the
            // name.
            auto* foreign = new TrptTestMemo(nullptr);
            foreign->SetName("Foreign");
            foreign->SetParent(band1);
        }
        // Each pass must be judged by its own messages.
        report->GetErrorLog()->Clear();
        TMemoryStream stream;
        stream.Write(file.data(), Integer(file.size()));
        // Writing leaves the position at the end, where a read would find nothing.
        stream.SetPosition(0);
        band2->LoadFromStream(&stream);

        // The read reports each message once.
        std::set<String> errors;
        for (Integer i = 0; i < report->GetErrorLog()->Count(); ++i)
            errors.insert(report->GetErrorLog()->Get(i));
        // The set is the same in both passes: Memo1 already gives the duplicate message, and the
        // refusal of Foreign in the second pass adds the same text again.
        EXPECT_EQ(errors, (std::set<String>{GetResources()->Get("prDupl"), "A component named Loose already exists"}));
        // An object whose second name is refused keeps its first one and stays in the band. First
        // and Second are refused in both passes, Third only when Foreign is already in the tree.
        EXPECT_EQ(ObjectNames(band2->GetObjects()),
                  foreignInTree ? "First,Second,Third,Fresh" : "First,Second,Foreign,Fresh");
        EXPECT_EQ(report->FindObject("Memo1"), memo1);
        // The loose memo blocks the name through its owner, but a search walks the tree and does
        // not see it.
        EXPECT_EQ(report->FindObject("Loose"), nullptr);
        ASSERT_NE(report->FindObject("Foreign"), nullptr);
        EXPECT_EQ(report->FindObject("Foreign")->GetParent(), foreignInTree ? band1 : band2);
    }
}

TEST_F(ComponentTree, FontFollowsTheParentUntilSetOwnFont)
{
    band1->GetFont()->SetName("Tahoma");
    EXPECT_EQ(memo1->GetFont()->GetName(), "Tahoma");   // children follow
    // Made after the change, so it must pick the font up on construction, whereas memo1 existed
    // already and had to be told.
    auto* view = new TrptTestView(band1);
    EXPECT_EQ(view->GetFont()->GetName(), "Tahoma");
    EXPECT_TRUE(view->GetParentFont());

    TFont own;
    own.SetName("Courier New");
    // Giving a font of its own cuts the tie to the parent, so the change to Arial below reaches
    // memo1 but not this view.
    view->SetFont(&own);
    EXPECT_FALSE(view->GetParentFont());
    band1->GetFont()->SetName("Arial");
    EXPECT_EQ(view->GetFont()->GetName(), "Courier New");
    EXPECT_EQ(memo1->GetFont()->GetName(), "Arial");

    TrptXMLSerializer serializer(nullptr);
    EXPECT_NE(serializer.PropertiesToXML(view).find(" Font.Name=\"Courier New\""), String::npos);
    // An inherited font is not written, so a file stores font attributes only for objects that
    // have left their parent's font.
    EXPECT_EQ(serializer.PropertiesToXML(memo1).find("Font."), String::npos);

    // The parent's current font is taken at once, without waiting for the next change to it.
    view->SetParentFont(true);
    EXPECT_EQ(view->GetFont()->GetName(), "Arial");
}

// An object made alone starts with Arial 10, black, in the default character set, at 96
// pixels per inch; one made inside another takes every attribute of its parent's font.
TEST_F(ComponentTree, ANewObjectStartsWithTheDefaultFontOrItsParents)
{
    TrptTestMemo alone(nullptr);
    const TFont* font = alone.GetFont();
    EXPECT_EQ(font->GetName(), "Arial");
    EXPECT_EQ(font->GetSize(), 10);
    EXPECT_EQ(font->GetColor(), 0);
    EXPECT_EQ(font->GetCharset(), DEFAULT_CHARSET);
    EXPECT_EQ(font->GetPixelsPerInch(), 96);
    // The flag is set even when there is no parent to follow.
    EXPECT_TRUE(alone.GetParentFont());

    TFont* parentFont = band2->GetFont();
    parentFont->SetName("Courier New");
    parentFont->SetSize(13);
    parentFont->SetColor(0x123456);
    parentFont->SetCharset(GB2312_CHARSET);
    parentFont->SetStyle({fsBold, fsItalic});
    auto* inside = new TrptTestMemo(band2);
    font = inside->GetFont();
    EXPECT_EQ(font->GetName(), "Courier New");
    EXPECT_EQ(font->GetSize(), 13);
    EXPECT_EQ(font->GetHeight(), parentFont->GetHeight());
    EXPECT_EQ(font->GetColor(), 0x123456);
    EXPECT_EQ(font->GetCharset(), GB2312_CHARSET);
    EXPECT_EQ(font->GetStyle(), (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(font->GetPixelsPerInch(), 96);
    EXPECT_TRUE(inside->GetParentFont());
}

TEST_F(ComponentTree, RestrictionsHoldOnlyInTheDesigner)
{
    memo1->SetBounds(1, 2, 3, 4);
    // Without Designing the restriction has no effect, so running code can still move the object.
    memo1->SetRestrictions({rfDontMove});
    memo1->SetBounds(10, 10, 50, 20);
    EXPECT_EQ(memo1->GetLeft(), 10);
    memo1->SetBounds(1, 2, 3, 4);
    memo1->Designing = true;
    // The restriction is applied to each part separately: the position stays at 1, 2 while the
    // size of the same call is accepted.
    memo1->SetBounds(10, 10, 50, 20);
    EXPECT_EQ(memo1->GetLeft(), 1);
    EXPECT_EQ(memo1->GetTop(), 2);
    EXPECT_EQ(memo1->GetWidth(), 50);
    EXPECT_EQ(memo1->GetHeight(), 20);
    // Replaces the set instead of adding to it: the object can move again, and only its size is
    // now held at 50 wide.
    memo1->SetRestrictions({rfDontSize});
    memo1->SetBounds(5, 6, 7, 8);
    EXPECT_EQ(memo1->GetLeft(), 5);
    EXPECT_EQ(memo1->GetWidth(), 50);
}

TEST_F(ComponentTree, AssignCopiesPropertiesButNotChildrenOrName)
{
    band1->SetBounds(0, 20, 700, 40);
    band2->Assign(band1);
    EXPECT_EQ(band2->GetName(), "Band2");
    EXPECT_EQ(band2->GetTop(), 20);
    EXPECT_EQ(band2->GetWidth(), 700);
    // The target's own children go as well: Memo3 is dropped and band1's two memos are not copied,
    // so memo3 must not be used from here on.
    EXPECT_EQ(band2->ChildCount(), 0);
    EXPECT_EQ(report->FindObject("Memo3"), nullptr);
    EXPECT_EQ(band1->ChildCount(), 2);
    band2->Assign(nullptr);   // anything but a report object is ignored
}

TEST_F(ComponentTree, GeometryAndFontDifferences)
{
    auto* ref = new TrptTestMemo(band2);
    memo1->SetBounds(10, 20, 30, 40);
    // Coordinates are compared with a tolerance, so a difference of 0.00005 counts as equal and
    // nothing is written.
    ref->SetBounds(10.00005, 20, 30, 40);
    EXPECT_EQ(memo1->WriteGeometryDiff(ref), "");
    memo1->SetBounds(11.5, 20, 31, 40);
    memo1->SetVisible(false);
    memo1->SetTag(7);
    // Only what differs is written: the unchanged top and height are missing. Each attribute
    // brings its own leading space.
    EXPECT_EQ(memo1->WriteGeometryDiff(ref), " l=\"11.5\" w=\"31\" Visible=\"0\" Tag=\"7\"");

    TFont bold;
    bold.Assign(memo1->GetFont());
    bold.SetStyle({fsBold, fsUnderline});
    // The style is written as a bit set in the order of the enumeration: fsBold is bit 0 and
    // fsUnderline bit 2, so 1 + 4 = 5.
    EXPECT_EQ(WriteFontDiff(&bold, memo1->GetFont()), " Font.Style=\"5\"");
    memo1->SetFont(&bold);
    // The own font also turns ParentFont off, and both attributes go between Visible and Tag.
    EXPECT_EQ(memo1->WriteGeometryDiff(ref),
              " l=\"11.5\" w=\"31\" Visible=\"0\" Font.Style=\"5\" ParentFont=\"0\" Tag=\"7\"");
    EXPECT_EQ(memo1->WriteChangedAttributes(ref), memo1->WriteGeometryDiff(ref));
    // The 19 characters are Tag="7" (7), a space and Left="11.5" (11). The full text uses the long
    // property names where the difference uses l and w.
    EXPECT_EQ(memo1->WriteFullText(nullptr).substr(0, 19), "Tag=\"7\" Left=\"11.5\"");
    const String full = memo1->WriteFullText(ref);
    // With a reference, the full text ends in the difference. That string starts with a space
    // itself, so the tail compared here starts with two.
    EXPECT_EQ(full.substr(full.size() - memo1->WriteGeometryDiff(ref).size() - 1), " " + memo1->WriteGeometryDiff(ref));
}

TEST(ReportComponentAlign, ViewsAlignAgainstTheirNeighbours)
{
    RegisterTestObjects();
    TrptTestBand band(nullptr);
    band.SetBounds(0, 0, 700, 50);
    // Setting Align moves nothing yet; the bounds given here are the starting positions from which
    // AlignChildren works.
    auto view = [&](TrptAlign align, Extended left, Extended width, Extended top = 0) {
        auto* v = new TrptTestView(&band);
        v->Align = align;
        v->SetBounds(left, top, width, 20);
        return v;
    };
    TrptTestView* a = view(baLeft, 100, 50);
    TrptTestView* b = view(baLeft, 300, 60);
    TrptTestView* w = view(baWidth, 400, 100);
    TrptTestView* r = view(baRight, 600, 80, 25);
    TrptTestView* c = view(baCenter, 0, 100, 100);
    TrptTestView* below = view(baLeft, 200, 10, 19.99995);   // touches a by 0.00005 only
    band.AlignChildren();
    EXPECT_EQ(a->GetLeft(), 0);
    // Left-aligned views stack up: a takes 0 to 50, so b starts at 50 and ends at 110.
    EXPECT_EQ(b->GetLeft(), 50);
    EXPECT_EQ(w->GetLeft(), 110);
    // The view starts at b's right edge, 110, and takes the rest of the band: 700 - 110 = 590. The
    // right-aligned view does not shorten it, since its top of 25 is below this view's bottom of
    // 20.
    EXPECT_EQ(w->GetWidth(), 590);
    EXPECT_EQ(r->GetLeft(), 620);
    // (700 - 100) / 2 = 300.
    EXPECT_EQ(c->GetLeft(), 300);
    // It overlaps a's bottom edge at 20 by less than the tolerance, so a is no neighbour and the
    // view goes to the band's edge instead of to 50.
    EXPECT_EQ(below->GetLeft(), 0);

    // Fills the whole band, over the views already aligned, not just the space they leave.
    TrptTestView* client = view(baClient, 5, 5);
    band.AlignChildren();
    EXPECT_EQ(client->GetLeft(), 0);
    EXPECT_EQ(client->GetWidth(), 700);
    EXPECT_EQ(client->GetHeight(), 50);

    // Without views aligned side by side, the centred, bottom and filling ones still align
    // and unaligned ones stay.
    TrptTestBand plain(nullptr);
    plain.SetBounds(0, 0, 500, 40);
    auto plainView = [&](TrptAlign align, Extended left, Extended width) {
        auto* v = new TrptTestView(&plain);
        v->Align = align;
        v->SetBounds(left, 3, width, 10);
        return v;
    };
    TrptTestView* loose = plainView(baNone, 420, 30);
    TrptTestView* centred = plainView(baCenter, 0, 100);
    TrptTestView* bottom = plainView(baBottom, 7, 20);
    TrptTestView* filling = plainView(baClient, 9, 9);
    plain.AlignChildren();
    EXPECT_EQ(loose->GetLeft(), 420);
    EXPECT_EQ(loose->GetTop(), 3);
    EXPECT_EQ(centred->GetLeft(), 200);
    // 40 - 10 = 30; only the top changes, and the left keeps its 7.
    EXPECT_EQ(bottom->GetTop(), 30);
    EXPECT_EQ(bottom->GetLeft(), 7);
    EXPECT_EQ(filling->GetWidth(), 500);
    EXPECT_EQ(filling->GetHeight(), 40);
}

TEST(ReportComponentDataSets, FoundByNameInTheGlobalList)
{
    TComponent form(nullptr);
    // The form on the stack owns the reports and most datasets and frees them at the end. The
    // dataset Orders belongs to the other report instead, which hides it from this one.
    TrptReport* report = new TrptReport(&form);
    TrptReport* other = new TrptReport(&form);
    auto* mine = new TrptDataSet(&form);
    mine->SetName("Customers");
    auto* foreign = new TrptDataSet(other);
    foreign->SetUserName("Orders");
    auto* disabled = new TrptDataSet(&form);
    disabled->SetUserName("Off");
    disabled->SetEnabled(false);

    EXPECT_EQ(mine->GetUserName(), "Customers");   // follows the name while equal
    // By name, ignoring case; a name no dataset of this report (or of none) has keeps the
    // dataset bound; an empty name unbinds.
    struct Case {
        TrptDataSet* bound;
        const char* name;
        TrptDataSet* found;
    };
    const Case cases[] = {
        {mine, "", nullptr},         {nullptr, "CUSTOMERS", mine}, {mine, "Unknown", mine},
        {nullptr, "Unknown", nullptr}, {mine, "Orders", mine},     {nullptr, "Orders", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report->FindDataSet(c.bound, c.name), c.found) << c.name;
    // A name that is not found is no error for the log.
    EXPECT_EQ(report->GetErrorLog()->Count(), 0) << report->GetErrorLog()->GetText();
    auto* bound = new TrptMemoView(new TrptReportPage(report));
    bound->SetDataSet(mine);
    // The setter follows the same rule as the lookup above: an unknown name leaves the binding as
    // it was.
    bound->SetDataSetName("Typo");
    EXPECT_EQ(bound->GetDataSet(), mine);
    EXPECT_EQ(bound->GetDataSetName(), "Customers");
    // A name of blanks only is refused, and the old one survives.
    EXPECT_THROW(mine->SetUserName("  "), EPropertyError);
    EXPECT_EQ(mine->GetUserName(), "Customers");

    TStringList active;
    report->GetActiveDataSetList(&active);
    EXPECT_GE(active.IndexOf("Customers"), 0);
    EXPECT_LT(active.IndexOf("Off"), 0);

    report->GetDataSets()->AddDataSet(mine);
    report->SetDataSet(mine);
    TrptDataSet* dataSet = nullptr;
    String field;
    // Splits at the dot into the dataset's name and the field, and takes the quotes off the field.
    report->GetDataSetAndField("Customers.\"Barcode\"", dataSet, field);
    EXPECT_EQ(dataSet, mine);
    EXPECT_EQ(field, "Barcode");
    // This dataset was never added to the report, so the text for one not included comes back in
    // place of an alias.
    EXPECT_EQ(report->GetDataSetAlias(foreign), GetResources()->Get("clDSNotIncl"));
    // The report's datasets, without the user datasets when only database ones are asked for.
    auto* user = new TrptUserDataSet(&form);
    user->SetUserName("Typed");
    report->GetDataSets()->AddDataSet(user);
    TStringList listed;
    report->GetDataSetList(&listed);
    EXPECT_EQ(listed.GetCommaText(), "Customers,Typed");
    // Each entry carries its dataset as the attached object.
    EXPECT_EQ(listed.GetObject(1), user);
    report->GetDataSetList(&listed, true);
    EXPECT_EQ(listed.GetCommaText(), "Customers");
    // Deleting a dataset must also remove it from the report's list and clear the report's own
    // reference, or both would be left dangling.
    delete user;
    delete mine;   // the report forgets it
    EXPECT_EQ(report->GetDataSets()->GetCount(), 0);
    EXPECT_EQ(report->GetDataSet(), nullptr);
}

// The engine, the prepared pages and the serializer tell report objects apart by their
// class metadata: for every report class it must answer as the C++ types do.
TEST(ReportComponentClasses, MetadataAnswersAsTheTypesDo)
{
    RegisterTestObjects();
    std::vector<TClass> classes;
    for (const char* name : {"TrptReport", "TrptMemoView", "TrptPictureView", "TrptSubreport", "TrptReportPage",
                             "TrptDataPage", "TrptReportTitle", "TrptReportSummary", "TrptPageHeader",
                             "TrptPageFooter", "TrptHeader", "TrptFooter", "TrptMasterData", "TrptDetailData",
                             "TrptSubdetailData", "TrptGroupHeader", "TrptGroupFooter", "TrptChild",
                             "TrptColumnHeader", "TrptColumnFooter", "TrptOverlay", "TrptNullBand"}) {
        TClass cls = GetClass(name);
        // Stops the test here, because a null class would be dereferenced when its name is printed
        // below.
        ASSERT_NE(cls, nullptr) << name;
        classes.push_back(cls);
    }
    TrptObjectCollection* registry = GetObjectRegistry();
    // Entries without a class are skipped, as there is nothing to create from them.
    for (Integer i = 0; i < registry->GetCount(); ++i)
        if (TClass cls = registry->GetItem(i)->ObjectClass)
            classes.push_back(cls);
    for (TClass cls : classes) {
        std::unique_ptr<TObject> obj(CreateObject(cls, nullptr));
        ASSERT_TRUE(obj) << cls->Name;
        // Comparing the pointers checks both answers at once: null where the type does not match,
        // and the same address where it does.
        EXPECT_EQ(rptObjectAs<TrptComponent>(obj.get()), dynamic_cast<TrptComponent*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptReportComponent>(obj.get()), dynamic_cast<TrptReportComponent*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptView>(obj.get()), dynamic_cast<TrptView*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptStretcheable>(obj.get()), dynamic_cast<TrptStretcheable*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptCustomMemoView>(obj.get()), dynamic_cast<TrptCustomMemoView*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptPictureView>(obj.get()), dynamic_cast<TrptPictureView*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptSubreport>(obj.get()), dynamic_cast<TrptSubreport*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptBand>(obj.get()), dynamic_cast<TrptBand*>(obj.get())) << cls->Name;
        EXPECT_EQ(rptObjectAs<TrptReport>(obj.get()), dynamic_cast<TrptReport*>(obj.get())) << cls->Name;
    }
    EXPECT_EQ(rptObjectAs<TrptComponent>(nullptr), nullptr);
}

// Report files and form streams create these by name; the band table lists the band kinds
// alone, the null band is registered besides it.
TEST(ReportRegistries, TheLibraryRegistersItsClassesByName)
{
    const char* const names[] = {
        "TrptChild", "TrptColumnFooter", "TrptColumnHeader", "TrptCustomMemoView", "TrptMasterData",
        "TrptDetailData", "TrptSubdetailData", "TrptDataBand4", "TrptDataBand5", "TrptDataBand6",
        "TrptDialogPage", "TrptFooter", "TrptFrame", "TrptGroupFooter", "TrptGroupHeader", "TrptHeader",
        "TrptHighlight", "TrptLineView", "TrptMemoView", "TrptOverlay", "TrptPageFooter", "TrptPageHeader",
        "TrptPictureView", "TrptReport", "TrptReportPage", "TrptReportSummary", "TrptReportTitle",
        "TrptShapeView", "TrptSubreport", "TrptSysMemoView", "TrptStyleItem", "TrptNullBand",
        "TrptCustomLineView", "TrptDataPage",
    };
    for (const char* name : names) {
        const TClass cls = GetClass(name);
        ASSERT_NE(cls, nullptr) << name;
        // Guards against a name that leads to some other class.
        EXPECT_EQ(String(cls->Name), name);
    }
    const std::vector<TClass>& bands = BandClasses();
    // Must hold before front and back are used, which are undefined on an empty vector.
    ASSERT_EQ(bands.size(), 18u);
    EXPECT_EQ(bands.front(), TrptReportTitle::StaticClass());
    EXPECT_EQ(bands.back(), TrptOverlay::StaticClass());
}

TEST(ReportRegistries, ObjectKindsAndRegistration)
{
    RegisterTestObjects();
    TrptObjectCollection* registry = GetObjectRegistry();
    // The registry is shared by the whole program, so positions and counts are taken relative to
    // what is already in it.
    const Integer before = registry->GetCount();
    registry->RegisterObjectEx(TrptDataSet::StaticClass(), nullptr, "", "", 0, -1, 0);
    registry->RegisterObjectEx(TrptDialogComponent::StaticClass(), nullptr, "", "", 0, -1, 0);
    registry->RegisterObjectEx(TrptTestView::StaticClass(), nullptr, "hint", "cat", 0, 3, 0);
    // Repeats the registration above with another hint and adds nothing, so the five calls give
    // four entries and the first hint stays.
    registry->RegisterObjectEx(TrptTestView::StaticClass(), nullptr, "again", "", 0, 4, 0);
    registry->RegisterObjectEx(TrptTestView::StaticClass(), nullptr, "", "", 1, 5, 8);
    ASSERT_EQ(registry->GetCount(), before + 4);
    // The last argument 0 lets the kind follow from the class: 1 for a dataset, 4 for a dialog
    // component, 2 for a view. A nonzero one, the 8 of the last call, is taken as given.
    EXPECT_EQ(registry->GetItem(before)->PageKinds, 1);
    EXPECT_EQ(registry->GetItem(before + 1)->PageKinds, 4);
    EXPECT_EQ(registry->GetItem(before + 2)->PageKinds, 2);
    EXPECT_EQ(registry->GetItem(before + 2)->HintKey, "hint");
    EXPECT_EQ(registry->GetItem(before + 3)->PageKinds, 8);
    EXPECT_EQ(GetClass("TrptDataSet"), TrptDataSet::StaticClass());

    // Removes both entries of the class in one call.
    registry->UnregisterObject(TrptTestView::StaticClass());
    EXPECT_EQ(registry->GetCount(), before + 2);
    // Unregistering a class that is no longer there does nothing.
    registry->UnregisterObject(TrptTestView::StaticClass());
    registry->UnregisterObject(TrptDataSet::StaticClass());
    registry->UnregisterObject(TrptDialogComponent::StaticClass());
    // The registry is back to its former size for the tests that run after this one.
    EXPECT_EQ(registry->GetCount(), before);

    // No export filter is part of the system: the registry starts empty.
    EXPECT_EQ(GetExportFilterRegistry()->GetCount(), 0);
    // Every call must hand out the same registry, or filters registered through one call would be
    // lost to the next.
    EXPECT_EQ(GetExportFilterRegistry(), GetExportFilterRegistry());
    EXPECT_FALSE(rptDesignerClassRef);
}

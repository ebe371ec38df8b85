/*
 * Checks a report's option groups, its styles and its named variables, mostly by setting values,
 * running one operation and reading the result back. The option tests cover what clearing,
 * assigning, saving and loading keep or reset, and when handlers held by the report are called.
 * The style tests follow a style from a set or sheet to the objects that name it. The variable
 * tests treat one flat, ordered list as categories with members, so the order of insertion matters
 * there. Streams written by a test are rewound before they are read.
 */
#include "report/rptOptions.h"

#include "TestObjects.h"
#include "platform/core/Registry.h"
#include "platform/core/Stream.h"
#include "platform/core/StringList.h"
#include "platform/rtti/TypInfo.h"
#include "platform/testmain/TempDir.h"
#include "platform/testmain/TempRegistry.h"
#include "report/rptReport.h"
#include "report/rptResources.h"
#include "report/rptStyles.h"
#include "report/rptVariables.h"
#include "report/rptXML.h"

#include <gtest/gtest.h>

namespace {

// Joins the names in stored order, so one string shows both content and position. A category keeps
// its leading space and an unnamed item shows as two commas in a row, as in " Cat,A,N,,B".
String VariableNames(const TrptVariables& variables)
{
    String s;
    for (Integer i = 0; i < variables.GetCount(); ++i)
        s += (i ? "," : "") + variables.GetItem(i)->GetName();
    return s;
}

} // namespace

TEST(ReportOptions, DefaultsAndWhatClearResets)
{
    TrptReport report(nullptr);
    // 4095 is 0xFFF, the twelve lowest bits set, so a new report starts with twelve button flags
    // on.
    EXPECT_EQ(report.GetPreviewOptions()->GetButtons().Mask(), 4095u);
    EXPECT_EQ(report.GetPreviewOptions()->GetZoom(), 1.0);
    EXPECT_EQ(report.GetPreviewOptions()->GetPagesInCache(), 50);
    EXPECT_EQ(report.GetPreviewOptions()->GetOutlineWidth(), 120);
    EXPECT_EQ(report.GetEngineOptions()->GetMaxMemSize(), 10);
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 1);
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), GetResources()->Get("prDefault"));
    // Pins the resource text itself. The check above would also pass if both sides returned the
    // same wrong text.
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "预设");

    // The pointer is taken before Clear and read after it, so the test also relies on Clear
    // resetting this object in place rather than replacing it.
    TrptEngineOptions* engine = report.GetEngineOptions();
    engine->SetConvertNulls(false);
    engine->SetDoublePass(true);
    engine->SetMaxMemSize(3);
    engine->SetTempDir("/tmp/x");
    engine->SetPrintIfEmpty(false);
    engine->SetNewSilentMode(simReThrow);
    engine->SetUseFileCache(true);
    TrptPreviewOptions* preview = report.GetPreviewOptions();
    preview->SetAllowEdit(false);
    preview->SetZoom(2);
    preview->SetOutlineVisible(true);
    preview->SetOutlineWidth(99);
    preview->SetPagesInCache(7);
    preview->SetThumbnailVisible(true);
    preview->SetOutlineExpand(false);
    report.GetPrintOptions()->SetCopies(4);
    report.GetPrintOptions()->SetPrinter("PDF");
    report.GetReportOptions()->SetAuthor("me");
    report.GetReportOptions()->SetPassword("x");

    report.Clear();
    // Clear treats the engine group unevenly: null conversion and the double pass go back, while
    // the memory limit, temporary directory, empty printing, silent mode and file cache keep what
    // was set above.
    EXPECT_TRUE(engine->GetConvertNulls());
    EXPECT_FALSE(engine->GetDoublePass());
    EXPECT_EQ(engine->GetMaxMemSize(), 3);
    EXPECT_EQ(engine->GetTempDir(), "/tmp/x");
    EXPECT_FALSE(engine->GetPrintIfEmpty());
    EXPECT_EQ(engine->GetNewSilentMode(), simReThrow);
    EXPECT_TRUE(engine->GetUseFileCache());
    // The preview group is split too. Editing and zoom survive, while the outline, the thumbnails
    // and the page cache return to their defaults, such as 99 back to 120 and 7 back to 50.
    EXPECT_FALSE(preview->GetAllowEdit());
    EXPECT_EQ(preview->GetZoom(), 2);
    EXPECT_FALSE(preview->GetOutlineVisible());
    EXPECT_EQ(preview->GetOutlineWidth(), 120);
    EXPECT_EQ(preview->GetPagesInCache(), 50);
    EXPECT_FALSE(preview->GetThumbnailVisible());
    EXPECT_TRUE(preview->GetOutlineExpand());
    EXPECT_EQ(report.GetPrintOptions()->GetCopies(), 1);
    EXPECT_EQ(report.GetPrintOptions()->GetPrinter(), "预设");
    EXPECT_EQ(report.GetReportOptions()->GetAuthor(), "");
    EXPECT_FALSE(report.GetReportOptions()->HasPassword());
}

// A mode with at least three values is seen through a Boolean. Rethrowing reads as not silent, yet
// writing false selects message boxes, so reading the Boolean and writing it back does not
// preserve the rethrow mode.
TEST(ReportOptions, SilentModeMapsToNewSilentMode)
{
    TrptEngineOptions options;
    options.SetNewSilentMode(simReThrow);
    EXPECT_FALSE(options.GetSilentMode());
    options.SetSilentMode(false);
    EXPECT_EQ(options.GetNewSilentMode(), simMessageBoxes);
    options.SetSilentMode(true);
    EXPECT_EQ(options.GetNewSilentMode(), simSilent);
    EXPECT_TRUE(options.GetSilentMode());
}

TEST(ReportOptions, AssignCopiesThePublishedValues)
{
    TrptEngineOptions a;
    a.SetTempDir("t");
    // Set away from the default, so that a copied value would show up in the target as false.
    a.SetDestroyForms(false);
    TrptEngineOptions b;
    b.Assign(&a);
    EXPECT_EQ(b.GetTempDir(), "t");
    EXPECT_TRUE(b.GetDestroyForms());   // a run-time switch, not copied
    b.Assign(nullptr);                   // anything else is ignored
    EXPECT_EQ(b.GetTempDir(), "t");
}

// The four places are asked in order; only texts that are not empty reach the handler: a
// missing value, an empty text or a value of another type is passed over, also while a
// report naming the connection is read.
TEST(ReportOptions, ConnectionNameLooksTheConnectionUpInBothRoots)
{
    // Declared before the report, so it outlives it and covers each registry access in the test.
    plat::test::TempRegistry registry;
    TrptReport report(nullptr);
    report.GetReportOptions()->SetConnectionName("Shop");   // no handler: nothing read
    std::vector<String> found;
    report.OnConnectionFound = [&](TrptReport*, const String& name, const String& text) {
        found.push_back(name + "=" + text);
    };
    enum Kind { Missing, Text, Empty, Number };
    struct Place {
        HKEY root;
        const char* key;
        Kind kind;
        const char* text;
    };
    // The table stands in lookup order: both roots for the first key, then both for the second. It
    // mixes two usable texts with a number and an empty text, so the expected result is the first
    // and last rows, in that order.
    const Place places[] = {
        {HKEY_LOCAL_MACHINE, "\\Software\\Vellumor\\Connections", Text, "machine"},
        {HKEY_CURRENT_USER, "\\Software\\Vellumor\\Connections", Number, ""},
        {HKEY_LOCAL_MACHINE, "\\Software\\Vellumor\\Connections2", Empty, ""},
        {HKEY_CURRENT_USER, "\\Software\\Vellumor\\Connections2", Text, "user2"},
    };
    for (const Place& place : places) {
        TRegistry reg;
        reg.SetRootKey(place.root);
        ASSERT_TRUE(reg.OpenKey(place.key, true));
        if (place.kind == Text || place.kind == Empty)
            reg.WriteString("Shop", place.text);
        else if (place.kind == Number)
            reg.WriteInteger("Shop", 7);
    }
    // Assigning the name triggers the lookup, even though the same name was already set before a
    // handler existed.
    report.GetReportOptions()->SetConnectionName("Shop");
    EXPECT_EQ(found, (std::vector<String>{"Shop=machine", "Shop=user2"}));
    EXPECT_EQ(report.GetReportOptions()->GetConnectionName(), "Shop");

    report.GetEngineOptions()->SetNewSilentMode(simReThrow);
    TMemoryStream file;
    report.SaveToStream(&file);
    // Drops the calls made by the direct assignment, so the last check counts just those made
    // while the stream is read.
    found.clear();
    file.SetPosition(0);
    report.LoadFromStream(&file);
    EXPECT_EQ(found, (std::vector<String>{"Shop=machine", "Shop=user2"}));
}

TEST(ReportOptions, ConnectionStringEditIsTheHostsAndOutlivesLoading)
{
    // The source gets a name of its own, so that finding it in the second report proves the stream
    // was really read and the handler outlived a real load.
    TrptReport source(nullptr);
    source.GetReportOptions()->SetName("Till");
    TMemoryStream stream;
    source.SaveToStream(&stream);

    TrptReport report(nullptr);
    EXPECT_FALSE(report.OnConnectionStringEdit);
    std::vector<String> shown;
    report.OnConnectionStringEdit = [&](const String& text) {
        shown.push_back(text);
        return text + ";Initial Catalog=Shop";
    };
    // The handler belongs to the program, not to the report file.
    report.Clear();
    stream.SetPosition(0);
    report.LoadFromStream(&stream);
    ASSERT_EQ(report.GetReportOptions()->GetName(), "Till");
    ASSERT_TRUE(report.OnConnectionStringEdit);
    EXPECT_EQ(report.OnConnectionStringEdit("Data Source=sqlite:Data"), "Data Source=sqlite:Data;Initial Catalog=Shop");
    EXPECT_EQ(shown, (std::vector<String>{"Data Source=sqlite:Data"}));
    // The event's signature must be registered under this name for the lookup by type to find it.
    EXPECT_EQ(plat::FindEventTypeName(typeid(TrptConnectionStringEditEvent::Signature)),
              "TrptConnectionStringEditEvent");
}

TEST(ReportStyles, NamesLookupAndApply)
{
    RegisterTestObjects();
    TrptReport report(nullptr);
    TrptStyles* styles = report.GetStyles();
    TrptStyleItem* first = styles->Add();
    first->SetName("Style1");
    first->SetColor(255);
    TrptStyleItem* third = styles->Add();
    third->SetName("Style3");
    // Names are unique without regard to case. The refused rename throws and must leave the old
    // name in place.
    EXPECT_THROW(third->SetName("STYLE1"), Exception);
    EXPECT_EQ(third->GetName(), "Style3");
    third->SetName("style3");   // its own name in another case
    TrptStyleItem* fresh = styles->Add();
    fresh->CreateUniqueName();
    // Style1 and style3 are taken, so the generated name fills the gap with 2. The lower-case
    // spelling still counts as taken.
    EXPECT_EQ(fresh->GetName(), "Style2");
    EXPECT_EQ(styles->Find("STYLE1"), first);
    EXPECT_EQ(styles->Find("none"), nullptr);

    auto* kept = new TrptTestMemo(&report);
    kept->SetStyle("Style1");
    // Setting a style that exists copies its colour to the object at once, without a call to
    // Apply.
    EXPECT_EQ(kept->Color, 255);
    auto* orphan = new TrptTestMemo(&report);
    orphan->SetStyle("Gone");
    // Apply looks each object's style up again by name: a found one stays, and a name with no
    // matching style is emptied.
    styles->Apply();
    EXPECT_EQ(kept->GetStyle(), "Style1");
    EXPECT_EQ(orphan->GetStyle(), "");
}

TEST(ReportStyles, StyleFilesAndSheets)
{
    TrptStyles styles(nullptr);
    styles.SetName("set");
    TrptStyleItem* item = styles.Add();
    item->SetName("Title");
    item->SetColor(65280);
    item->GetFont()->SetName("宋体");
    item->GetFrame()->SetTyp({ftTop, ftBottom});
    TStringStream stream;
    styles.SaveToStream(&stream);
    const String text = stream.DataString();
    EXPECT_NE(text.find("<style Name=\"set\">"), String::npos);
    EXPECT_NE(text.find("<item Name=\"Title\" Color=\"65280\""), String::npos);
    // A set is written as a bit mask: 12 is 4 + 8, one bit for each of the two frame sides.
    EXPECT_NE(text.find("Frame.Typ=\"12\""), String::npos);

    TrptStyles loaded(nullptr);
    stream.SetPosition(0);
    loaded.LoadFromStream(&stream);
    ASSERT_EQ(loaded.GetCount(), 1);
    EXPECT_EQ(loaded.GetName(), "set");
    EXPECT_EQ(loaded.GetItems(0)->GetColor(), 65280);
    EXPECT_EQ(loaded.GetItems(0)->GetFont()->GetName(), "宋体");
    EXPECT_EQ(loaded.GetItems(0)->GetFrame()->GetTyp(), (TrptFrameTypes{ftTop, ftBottom}));

    // A well-formed document with another root raises nothing, but the styles loaded before are
    // gone.
    TStringStream wrongRoot("<?xml version=\"1.0\"?><stylesheet/>");
    loaded.LoadFromStream(&wrongRoot);
    EXPECT_EQ(loaded.GetCount(), 0);

    // Unknown elements between the sets are skipped, so "other" takes no index and B is item 1.
    // Lookup of a set ignores case as well.
    TrptStyleSheet sheet;
    TStringStream sheetText("<?xml version=\"1.0\"?><stylesheet><style Name=\"A\"><item Name=\"s\"/></style>"
                            "<other/><style Name=\"B\"/></stylesheet>");
    sheet.LoadFromStream(&sheetText);
    TStringList names;
    sheet.GetStyleNames(&names);
    EXPECT_EQ(Joined(names), "A,B");
    EXPECT_EQ(sheet.Find("b"), sheet.GetItems(1));
    EXPECT_EQ(sheet.GetItems(0)->GetCount(), 1);
    // This root is right for a single set but wrong for a sheet, so the sheet ends up empty.
    TStringStream notASheet("<?xml version=\"1.0\"?><style/>");
    sheet.LoadFromStream(&notASheet);
    EXPECT_EQ(sheet.Count(), 0);
}

TEST(ReportStyles, SetStylesCopiesAndApplies)
{
    RegisterTestObjects();
    TrptReport report(nullptr);
    auto* titled = new TrptTestMemo(&report);
    auto* other = new TrptTestMemo(&report);
    // Two sets as a style sheet holds them: both name a "Title", only the first a "Data".
    TrptStyleSheet sheet;
    TrptStyles* first = sheet.Add();
    first->SetName("First");
    first->Add()->SetName("Title");
    first->GetItems(0)->SetColor(255);
    first->Add()->SetName("Data");
    TrptStyles* second = sheet.Add();
    // The lower-case spelling is deliberate: it must still match objects that name "Title".
    second->Add()->SetName("title");
    second->GetItems(0)->SetColor(65280);

    report.SetStyles(first);
    titled->SetStyle("Title");
    other->SetStyle("Data");
    EXPECT_EQ(titled->Color, 255);
    // The report must fill its own set instead of keeping the pointer, since the sheet owns this
    // one and may change it.
    ASSERT_NE(report.GetStyles(), first);
    EXPECT_EQ(report.GetStyles()->GetName(), "First");
    first->GetItems(0)->SetColor(0);   // the report holds a copy
    EXPECT_EQ(report.GetStyles()->Find("Title")->GetColor(), 255);

    // Another set restyles the objects at once; a style it lacks is dropped.
    report.SetStyles(second);
    EXPECT_EQ(report.GetStyles()->GetCount(), 1);
    EXPECT_EQ(titled->Color, 65280);
    // The object keeps its own spelling of the style name, though the matching item is called
    // "title".
    EXPECT_EQ(titled->GetStyle(), "Title");
    EXPECT_EQ(other->GetStyle(), "");

    // Null stands for no styles: the items, the set's name and the objects' references are all
    // cleared.
    report.SetStyles(nullptr);
    EXPECT_EQ(report.GetStyles()->GetCount(), 0);
    EXPECT_EQ(report.GetStyles()->GetName(), "");
    EXPECT_EQ(titled->GetStyle(), "");
}

TEST(ReportVariables, ValuesByName)
{
    TrptVariables variables;
    // Reading an unknown name yields Null and must not create an item, hence the count of 0.
    EXPECT_TRUE(VarIsNull(variables.GetVariables("missing")));
    EXPECT_EQ(variables.GetCount(), 0);
    variables.SetVariables("Total", 5);
    // Matches the existing item without case: the value becomes 7, while the first spelling of the
    // name stays.
    variables.SetVariables("TOTAL", 7);
    EXPECT_EQ(variables.GetCount(), 1);
    EXPECT_EQ(variables.GetItem(0)->GetName(), "Total");
    EXPECT_EQ(variables.GetVariables("total").AsInteger(), 7);
    // Every letter with a case is matched without it, not only ASCII.
    variables.SetVariables("итого", 1);
    variables.SetVariables("ИТОГО", 2);
    // Two items: "Total" from above and one for both Cyrillic spellings.
    EXPECT_EQ(variables.GetCount(), 2);
    EXPECT_EQ(variables.GetVariables("Итого").AsInteger(), 2);

    // An index of another type reaches the same element: integer 1, text "1" and floating-point
    // 1.0 share one entry, so the count stays 1.
    TrptArray array;
    array.SetVariables(1, String("one"));
    EXPECT_EQ(array.GetVariables(String("1")).AsString(), "one");
    EXPECT_EQ(array.GetVariables(1.0).AsString(), "one");
    EXPECT_EQ(array.GetCount(), 1);
}

TEST(ReportVariables, Categories)
{
    TrptVariables v;
    // A leading space marks a category, and the names after it belong to it until the next one.
    // The lists below show category names without that space.
    for (const char* name : {" Cat1", "a", "b", " Cat2", "c"})
        v.SetVariables(name, Null());
    TStringList list;
    v.GetCategoriesList(&list);
    EXPECT_EQ(Joined(list), "Cat1,Cat2");
    v.GetVariablesList("cat1", &list);
    EXPECT_EQ(Joined(list), "a,b");
    v.GetVariablesList("", &list);
    EXPECT_EQ(Joined(list), "");
    v.GetVariablesList("Cat3", &list);
    EXPECT_EQ(list.Count(), 0);

    // Four cases: d and e go to the end of their categories; a already exists, so its value
    // becomes 3 and it stays in Cat1; f names a category that does not exist and is not added.
    v.AddVariable("Cat1", "d", 1);
    v.AddVariable("Cat2", "e", 2);
    v.AddVariable("Cat2", "a", 3);
    v.AddVariable("Cat3", "f", 4);
    EXPECT_EQ(VariableNames(v), " Cat1,a,b,d, Cat2,c,e");
    EXPECT_EQ(v.GetVariables("a").AsInteger(), 3);
    v.DeleteCategory("Cat1");
    EXPECT_EQ(VariableNames(v), " Cat2,c,e");
    // Deleting the heading as a plain variable leaves its members, whereas DeleteCategory above
    // removed a, b and d along with Cat1.
    v.DeleteVariable(" Cat2");
    EXPECT_EQ(VariableNames(v), "c,e");

    TrptVariables w;
    for (const char* name : {"x", " Cat1", "a"})
        w.SetVariables(name, Null());
    // Here x stands before the first category and so belongs to none, unlike the earlier list,
    // which began with a category.
    w.GetVariablesList("", &list);
    EXPECT_EQ(Joined(list), "x");

    // An item without a name ends a category for every category operation: the items
    // after it belong to none and stay where they are.
    TrptVariables u;
    // Items are added directly, because the test needs one with an empty name in the middle.
    for (const char* name : {" Cat", "A", "", "B", " Cat2", "C"})
        u.Add()->SetName(name);
    u.GetVariablesList("Cat", &list);
    EXPECT_EQ(Joined(list), "A");
    u.AddVariable("Cat", "N", 5);
    // N lands after A and before the unnamed item, not at the end of everything up to Cat2.
    EXPECT_EQ(VariableNames(u), " Cat,A,N,,B, Cat2,C");
    u.DeleteCategory("Cat");
    EXPECT_EQ(VariableNames(u), ",B, Cat2,C");
}

TEST(ReportVariables, FileRoundTrip)
{
    plat::test::TempDir temp("rpt-vars");
    TrptVariables v;
    v.SetVariables(" Totals", Null());
    // The file does not keep value types: the number 12.5 comes back as the text "12.5", and an
    // empty text comes back as Null, like the category's value.
    v.SetVariables("Sum", 12.5);
    v.SetVariables("Title", String("税 \"A\""));
    v.SetVariables("Blank", String());
    v.SaveToFile(temp.File("vars.xml"));

    TrptVariables loaded;
    // Loading replaces the list instead of merging into it, so this item must be gone afterwards.
    loaded.SetVariables("old", 1);
    loaded.LoadFromFile(temp.File("vars.xml"));
    EXPECT_EQ(VariableNames(loaded), " Totals,Sum,Title,Blank");
    EXPECT_TRUE(VarIsNull(loaded.GetVariables(" Totals")));
    EXPECT_TRUE(VarIsStr(loaded.GetVariables("Sum")));
    EXPECT_EQ(loaded.GetVariables("Sum").AsString(), "12.5");
    EXPECT_EQ(loaded.GetVariables("Title").AsString(), "税 \"A\"");
    EXPECT_TRUE(VarIsNull(loaded.GetVariables("Blank")));

    // Another root is accepted quietly and leaves an empty list, while text that is not XML raises
    // the XML exception and a missing file the open error.
    TStringStream other("<?xml version=\"1.0\"?><values><item Name=\"x\"/></values>");
    loaded.LoadFromStream(&other);
    EXPECT_EQ(loaded.GetCount(), 0);
    TStringStream broken("not xml");
    EXPECT_THROW(loaded.LoadFromStream(&broken), TrptInvalidXMLException);
    EXPECT_EQ(loaded.GetCount(), 0);
    EXPECT_THROW(loaded.LoadFromFile(temp.File("missing.xml")), EFOpenError);
}

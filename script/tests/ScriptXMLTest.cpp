/*
 * Checks a small XML layer by feeding it literal strings and comparing the resulting item tree,
 * attribute text and saved output. LoadFromString builds a tree of items under GetRoot, and
 * SaveToString writes that tree back. Each item holds its attributes as one escaped string in
 * Text: SetProp escapes values into it and GetProp searches and decodes it on demand, so a bad
 * entity surfaces at reading and not at loading. Every test builds its own documents and items, so
 * the tests share no state and may run in any order.
 */
#include "script/ScriptXML.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(ScriptXMLReader, MixedElementKeepsOnlyElements)
{
    TscXMLDocument doc;
    // The closing tag differs from the opening one only in case and still matches. The '>' within
    // the second comment must not end it early, or the rest would be read as markup.
    doc.LoadFromString("<?xml version=\"1.0\"?><!-- head --><a x=\"1\"><b/>some text"
                       "<c></c><!-- a > b --></A>");
    TscXMLItem* a = doc.GetRoot();
    EXPECT_EQ(a->Name, "a");
    EXPECT_EQ(a->Text, "x=\"1\"");
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->GetItems(0)->Name, "b");
    EXPECT_EQ(a->GetItems(1)->Name, "c");
    EXPECT_EQ(a->GetItems(1)->Count(), 0);
}

TEST(ScriptXMLReader, MalformedInputsFail)
{
    // Missing closing tags alone are accepted when the stream ends between tags, so this input can
    // only be refused for its depth.
    String deep = "<?xml version=\"1.0\"?>";
    for (int i = 0; i < 300000; ++i)
        deep += "<a>";
    const String cases[] = {
        "<?xml version=\"1.0\"?><a><b></c></a>",   // closing tag of another element
        "<?xml version=\"1.0\"?><a <b/></a>",      // '<' inside a tag
        "<?xml version=\"1.0\"?><a><b",            // stream ends inside a tag
        "<a/>",                                    // no header
        deep,                                      // nesting that would exhaust the stack
    };
    for (const String& text : cases) {
        TscXMLDocument doc;
        try {
            doc.LoadFromString(text);
            ADD_FAILURE() << "accepted: " << text.substr(0, 60);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Invalid file format") << text.substr(0, 60);
        }
    }
}

TEST(ScriptXMLReader, StreamEndingBetweenTagsKeepsOpenElements)
{
    TscXMLDocument doc;
    doc.LoadFromString("<?xml version=\"1.0\"?><a><b/>");
    ASSERT_EQ(doc.GetRoot()->Count(), 1);
    EXPECT_EQ(doc.GetRoot()->GetItems(0)->Name, "b");
}

TEST(ScriptXMLReader, HeaderOnlyLeavesAnEmptyRoot)
{
    TscXMLDocument doc;
    // The first load fills the name, the attributes and a child, so the empty results below prove
    // that the second load clears all three.
    doc.LoadFromString("<?xml version=\"1.0\"?><old o=\"1\"><c/></old>");
    doc.LoadFromString("<?xml version=\"1.0\"?>");
    EXPECT_EQ(doc.GetRoot()->Name, "");
    EXPECT_EQ(doc.GetRoot()->Text, "");
    EXPECT_EQ(doc.GetRoot()->Count(), 0);
}

TEST(ScriptXMLItem, PropFindsWholeNamesIgnoringCase)
{
    TscXMLItem item;
    item.Text = "x=\"1\" xy=\"2\"";
    EXPECT_EQ(item.GetProp("X"), "1");
    EXPECT_EQ(item.GetProp("xy"), "2");
    // "y" ends the name "xy" but is no attribute of its own, so the result is empty.
    EXPECT_EQ(item.GetProp("y"), "");

    // Replacing keeps the attribute's position but takes over the new spelling of its name; an
    // unknown name is appended at the end.
    item.SetProp("X", "3");
    EXPECT_EQ(item.Text, "X=\"3\" xy=\"2\"");
    item.SetProp("z", "4");
    EXPECT_EQ(item.Text, "X=\"3\" xy=\"2\" z=\"4\"");
}

TEST(ScriptXMLItem, PropValuesRoundTrip)
{
    // Quotes, brackets, line ends and ampersands (also ones that look like entities)
    // come back as they were written.
    const char* values[] = {"a<b\"c", "&#60;", "&quot;x", "1\r\n2", "R&D", "'>'"};
    for (const char* value : values) {
        TscXMLItem item;
        item.SetProp("v", value);
        // The stored form must be free of these characters because the reader refuses a '<' inside
        // a tag.
        EXPECT_EQ(item.Text.find_first_of("<>\r\n"), String::npos) << value;
        EXPECT_EQ(item.GetProp("v"), value);
    }
    TscXMLItem item;
    item.SetProp("v", "<\"");
    EXPECT_EQ(item.Text, "v=\"&#60;&#34;\"");
}

TEST(ScriptXMLText, UnescapeReadsNumericEntitiesAndQuot)
{
    EXPECT_EQ(UnescapeScriptXMLText("&#60;a&#62;"), "<a>");
    EXPECT_EQ(UnescapeScriptXMLText("&quot;b"), "\"b");
    // 321 - 256 = 65, the code of 'A'.
    EXPECT_EQ(UnescapeScriptXMLText("&#321;"), "A");      // code mod 256
    EXPECT_EQ(UnescapeScriptXMLText("&#2147483647;"), "\xFF");   // the largest integer
    EXPECT_EQ(UnescapeScriptXMLText("&amp; &#12"), "&amp; &#12");   // left alone
}

TEST(ScriptXMLText, EntityBeyondTheIntegerRangeIsAConversionError)
{
    // The first value is one past the largest 32-bit integer. The last is 10^20 + 65, and 10^20 is
    // a multiple of 256, so a decoder that wrapped silently would return "xA" in place of raising.
    for (const char* text : {"&#2147483648;", "&#99999999999;", "x&#100000000000000000065;"})
        EXPECT_THROW(UnescapeScriptXMLText(text), EConvertError) << text;

    // The same entity in a file: loading keeps the raw text, reading the value fails.
    TscXMLDocument doc;
    doc.LoadFromString("<?xml version=\"1.0\"?><a z=\"&#99999999999;\"/>");
    try {
        doc.GetRoot()->GetProp("z");
        ADD_FAILURE() << "overlarge entity decoded";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'99999999999' is not a valid integer value");
    }
}

// Attributes are found by whole name="value" pairs: text inside another attribute's value
// is never taken for an attribute, however it looks.
TEST(ScriptXMLItem, PropNeverMatchesInsideAnotherValue)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> sets;   // applied in order
        const char* name;
        const char* expected;
        const char* text;   // attribute text afterwards
    };
    // In the first case the raw text holds b=" twice, first where the value of a ends. A plain
    // search for b=" would stop there and return " b=" instead of "2". The last case sets xy again
    // as XY, which must replace that attribute in place and leave x alone.
    const Case cases[] = {
        {{{"a", "q b="}, {"b", "2"}}, "b", "2", "a=\"q b=\" b=\"2\""},
        {{{"a", "q b="}, {"b", "2"}}, "a", "q b=", "a=\"q b=\" b=\"2\""},
        {{{"a", "q b="}, {"c", "7"}, {"b", "2"}}, "c", "7", "a=\"q b=\" c=\"7\" b=\"2\""},
        {{{"a", "q b="}, {"c", "7"}}, "b", "", "a=\"q b=\" c=\"7\""},
        {{{"a", "x=\"1\" y"}, {"x", "9"}}, "x", "9", "a=\"x=&#34;1&#34; y\" x=\"9\""},
        {{{"a", "b"}, {"b", "<=>"}}, "b", "<=>", "a=\"b\" b=\"&#60;=&#62;\""},
        {{{"xy", "1"}, {"x", "2"}, {"XY", "3"}}, "xy", "3", "XY=\"3\" x=\"2\""},
    };
    for (const Case& c : cases) {
        TscXMLItem item;
        for (const auto& [name, value] : c.sets)
            item.SetProp(name, value);
        EXPECT_EQ(item.GetProp(c.name), c.expected) << c.text;
        EXPECT_EQ(item.Text, c.text);

        // The attributes survive a save and a reload unchanged.
        TscXMLDocument doc;
        doc.GetRoot()->Name = "r";
        doc.GetRoot()->Text = item.Text;
        TscXMLDocument back;
        back.LoadFromString(doc.SaveToString());
        EXPECT_EQ(back.GetRoot()->Text, c.text);
        // Compared with the item's current value, not with the one in the list, since a later set
        // may have replaced it: xy is set to 1 and then to 3.
        for (const auto& [name, value] : c.sets)
            EXPECT_EQ(back.GetRoot()->GetProp(name), item.GetProp(name)) << c.text << " " << name;
    }
}

TEST(ScriptXMLItem, FindItemCreatesOnce)
{
    TscXMLItem item;
    // A failed lookup adds a child of that name, so the second call, differing only in case, must
    // return the same pointer.
    TscXMLItem* types = item.FindItem("types");
    EXPECT_EQ(item.FindItem("TYPES"), types);
    EXPECT_EQ(item.Count(), 1);
}

TEST(ScriptXMLItem, AddItemMovesAndRefusesCycles)
{
    TscXMLItem root;
    TscXMLItem* a = root.Add();
    TscXMLItem* b = root.Add();
    TscXMLItem* c = a->Add();
    root.AddItem(a);   // moves a child to the end
    EXPECT_EQ(root.GetItems(1), a);
    b->AddItem(c);     // takes c from a
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(c->GetParent(), b);
    // An item can't go under itself or under its own descendant, which would cut the branch off
    // into a loop.
    EXPECT_THROW(b->AddItem(b), EInvalidOperation);
    EXPECT_THROW(c->AddItem(&root), EInvalidOperation);
    EXPECT_THROW(c->InsertItem(0, b), EInvalidOperation);
    // Inserting also takes c away from b, so root goes from b, a to c, b, a.
    root.InsertItem(0, c);
    EXPECT_EQ(root.GetItems(0), c);
    EXPECT_EQ(root.Count(), 3);
}

TEST(ScriptXMLItem, AssignCopiesDeep)
{
    TscXMLItem source;
    source.Name = "s";
    source.Text = "a=\"1\"";
    source.Add()->Name = "child";
    source.GetItems(0)->Add()->Name = "grandchild";
    TscXMLItem copy;
    copy.Add();
    copy.Assign(&source);
    // The child added to copy beforehand is gone: Assign replaces children and does not append.
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItems(0)->GetItems(0)->Name, "grandchild");
    EXPECT_NE(copy.GetItems(0), source.GetItems(0));

    // Scripts may assign an item from its own subtree or from itself: the source is
    // read before the old children go.
    copy.Assign(copy.GetItems(0));
    EXPECT_EQ(copy.Name, "child");
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItems(0)->Name, "grandchild");
    copy.Assign(&copy);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItems(0)->Name, "grandchild");
}

TEST(ScriptXMLWriter, OneLineAndIndentedForms)
{
    TscXMLDocument doc;
    doc.GetRoot()->Name = "program";
    doc.GetRoot()->Add()->Name.assign(1, 'x');
    EXPECT_EQ(doc.SaveToString(), "<?xml version=\"1.0\"?><program><x/></program>");
    doc.IndentLines = true;
    doc.GetRoot()->GetItems(0)->SetProp("a", "1");
    // Indenting puts each tag on its own line, two spaces per level, with CR LF after the last
    // line too.
    EXPECT_EQ(doc.SaveToString(),
              "<?xml version=\"1.0\"?>\r\n<program>\r\n  <x a=\"1\"/>\r\n</program>\r\n");

    TscXMLDocument back;
    back.LoadFromString(doc.SaveToString());
    EXPECT_EQ(back.GetRoot()->GetItems(0)->GetProp("a"), "1");
}

TEST(ScriptXMLWriter, LargeDocumentRoundTrips)
{
    // More than the reader's and writer's 4096-byte buffers.
    TscXMLDocument doc;
    doc.GetRoot()->Name.assign(1, 'r');
    // The items alone take 20890 bytes, from 8 for item0 to 11 for item1999, so the text crosses
    // several buffer boundaries.
    for (int i = 0; i < 2000; ++i)
        doc.GetRoot()->Add()->Name = Format("item%d", {i});
    TscXMLDocument back;
    back.LoadFromString(doc.SaveToString());
    ASSERT_EQ(back.GetRoot()->Count(), 2000);
    EXPECT_EQ(back.GetRoot()->GetItems(1999)->Name, "item1999");
}

} // namespace

// Property access by name on report objects (dotted names, kinds, objects as handles)
// and the registries of function libraries and add-in classes.
#include "report2/objects/R2_Common.h"

#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Publishes properties of many kinds on a small view class and checks how the report engine reads,
// writes and lists them by name. Values travel through a Variant: SetPropValue writes into the
// view's fields, GetPropValue reads them back, and the tests compare both with the plain members.
// GetPropertyInfo, GetPropertyList and GetEventList describe the same published names without
// touching the values. The names have to be published before the first lookup, which the fixture's
// SetUp sees to. The last test works on the process-wide list of function libraries and takes its
// class out again at the end.
TALO_ENUM(TTestHAlign, thaLeft, thaCenter, thaRight);

// A report object with a property of every kind the engine tells apart.
class TTestMemoView : public TR2CustomView {
    TALO_CLASS(TTestMemoView, TR2CustomView)
public:
    // The one line gives the Memo case a known text to read, "first\r\n", without writing it
    // first.
    TTestMemoView() { memo_.Add("first"); }

    TFont* GetFont() { return &font_; }
    // Copies the contents into the view's own font, so the pointer from GetFont stays the same
    // after a write.
    void SetFont(TFont* Value) { font_.Assign(Value); }
    TStrings* GetMemo() { return &memo_; }
    void SetMemo(TStrings* Value) { memo_.Assign(*Value); }
    // Declared as TStringList where GetMemo says TStrings. The declared type decides how the
    // property reads: Memo comes back as text, Lines as an object handle.
    TStringList* GetLines() { return &lines_; }
    TComponent* GetLink() { return link_; }
    // Keeps the bare pointer and does not own it, so the linked component must outlive its use
    // here.
    void SetLink(TComponent* Value) { link_ = Value; }

    bool WordWrap = false;
    TTestHAlign HAlign = thaLeft;
    Integer Width = 0;
    Double Ratio = 0;
    Single Scale = 0;
    Currency Price;
    char Letter = 'a';
    Variant Value;
    Int64 Big = 0;
    TFontStyles Styles;
    // Published through Event and not Property, so it turns up in the event list and not in the
    // property list.
    TNotifyEvent OnBeforePrint;

    static void Publish()
    {
        // SetUp calls this before each test, but the properties belong to the class and not to one
        // view, so they are registered a single time per process.
        static bool done = false;
        if (done)
            return;
        done = true;
        plat::Published<TTestMemoView>()
            .Property("Font", &TTestMemoView::GetFont, &TTestMemoView::SetFont)
            .Property("Memo", &TTestMemoView::GetMemo, &TTestMemoView::SetMemo)
            .Property("Lines", &TTestMemoView::GetLines)
            .Property("Link", &TTestMemoView::GetLink, &TTestMemoView::SetLink)
            .Property("WordWrap", [](TTestMemoView* v) { return v->WordWrap; },
                      [](TTestMemoView* v, bool b) { v->WordWrap = b; })
            .Property("HAlign", [](TTestMemoView* v) { return v->HAlign; },
                      [](TTestMemoView* v, TTestHAlign a) { v->HAlign = a; })
            .Property("Width", [](TTestMemoView* v) { return v->Width; }, [](TTestMemoView* v, Integer w) { v->Width = w; })
            .Property("Ratio", [](TTestMemoView* v) { return v->Ratio; }, [](TTestMemoView* v, Double r) { v->Ratio = r; })
            .Property("Scale", [](TTestMemoView* v) { return v->Scale; }, [](TTestMemoView* v, Single s) { v->Scale = s; })
            .Property("Price", [](TTestMemoView* v) { return v->Price; },
                      [](TTestMemoView* v, Currency c) { v->Price = c; })
            .Property("Letter", [](TTestMemoView* v) { return v->Letter; }, [](TTestMemoView* v, char c) { v->Letter = c; })
            .Property("Value", [](TTestMemoView* v) { return v->Value; },
                      [](TTestMemoView* v, const Variant& x) { v->Value = x; })
            .Property("Big", [](TTestMemoView* v) { return v->Big; }, [](TTestMemoView* v, Int64 b) { v->Big = b; })
            .Property("Styles", [](TTestMemoView* v) { return v->Styles; },
                      [](TTestMemoView* v, TFontStyles s) { v->Styles = s; })
            .Event("OnBeforePrint", &TTestMemoView::OnBeforePrint);
    }

private:
    TFont font_;
    TStringList memo_;
    TStringList lines_;
    TComponent* link_ = nullptr;
};

class Report2Properties : public ::testing::Test {
protected:
    void SetUp() override { TTestMemoView::Publish(); }
    // The test framework builds a new fixture for each test, so writes to this view never carry
    // over into the next one.
    TTestMemoView view_;
};

TEST_F(Report2Properties, DottedNamesReachIntoOwnedObjects)
{
    view_.GetFont()->SetName("Arial");
    Variant value;
    ASSERT_TRUE(view_.GetPropValue(&view_, "Font.Name", value));
    EXPECT_EQ(value.AsString(), "Arial");
    EXPECT_TRUE(view_.GetPropValue(&view_, "FONT.NAME", value));

    // Filled beforehand so that the check after the failed reads shows they leave the caller's
    // Variant as it was.
    Variant untouched = "kept";
    EXPECT_FALSE(view_.GetPropValue(&view_, "Font.Nam", untouched));
    EXPECT_FALSE(view_.GetPropValue(&view_, "Fnt.Name", untouched));
    EXPECT_FALSE(view_.GetPropValue(&view_, "Width.Name", untouched));   // no object on the way
    EXPECT_FALSE(view_.GetPropValue(&view_, "Link.Name", untouched));    // nil on the way
    EXPECT_FALSE(view_.GetPropValue(nullptr, "Width", untouched));
    EXPECT_EQ(untouched.AsString(), "kept");

    // The write goes through to the view's own font and not to a copy, as GetSize confirms.
    EXPECT_TRUE(view_.SetPropValue(&view_, "Font.Size", 14));
    EXPECT_EQ(view_.GetFont()->GetSize(), 14);
    EXPECT_FALSE(view_.SetPropValue(&view_, "Font.Nam", "x"));
}

TEST_F(Report2Properties, EachKindReadsAndWritesItsWay)
{
    // Each case writes, then reads back and compares both the Variant's type and its value. Scale
    // uses 1.5, which a Single holds exactly, so widening it to Double gives an equal number. For
    // HAlign, 0x101 is 257; its low byte is 1, which is thaCenter.
    const struct {
        const char* name;
        Variant written;
        TVarType readType;
        Variant read;
    } cases[] = {
        {"Width", 120, varInteger, 120},
        {"Ratio", 0.5, varDouble, 0.5},
        {"Scale", 1.5, varDouble, 1.5},
        {"Letter", "xyz", varInteger, Integer('x')},   // a char reads as its code
        {"HAlign", 2, varInteger, 2},
        {"HAlign", 0x101, varInteger, 1},              // the low byte
        {"Value", "any", varString, "any"},
        {"Memo", "", varString, "first\r\n"},          // a TStrings reads as its text
    };
    for (const auto& c : cases) {
        // Memo is only read here; its expected text comes from the constructor.
        if (String(c.name) != "Memo") {
            EXPECT_TRUE(view_.SetPropValue(&view_, c.name, c.written)) << c.name;
        }
        Variant value;
        ASSERT_TRUE(view_.GetPropValue(&view_, c.name, value)) << c.name;
        EXPECT_EQ(value.Type(), c.readType) << c.name;
        EXPECT_TRUE(VarSameValue(value, c.read)) << c.name << ": " << VarToStr(value);
    }
    // An empty string has no first character, so the code 0 is stored.
    EXPECT_TRUE(view_.SetPropValue(&view_, "Letter", ""));
    EXPECT_EQ(view_.Letter, '\0');
    // Text that is no number raises an error, whereas an unknown name just returns false.
    EXPECT_THROW(view_.SetPropValue(&view_, "Width", "wide"), EVariantError);

    // Currency, sets, 64-bit integers and events are not for the report engine.
    Variant value = "kept";
    // These names are published, so it is their kind that makes both directions return false, not
    // a failed lookup.
    for (const char* name : {"Price", "Styles", "Big", "OnBeforePrint"}) {
        EXPECT_FALSE(view_.GetPropValue(&view_, name, value)) << name;
        EXPECT_FALSE(view_.SetPropValue(&view_, name, 1)) << name;
    }
    EXPECT_EQ(value.AsString(), "kept");
}

TEST_F(Report2Properties, BooleansAreStoredAsZeroOrOne)
{
    EXPECT_TRUE(view_.SetPropValue(&view_, "WordWrap", true));   // True is -1 as an integer
    EXPECT_TRUE(view_.WordWrap);
    Variant value;
    ASSERT_TRUE(view_.GetPropValue(&view_, "WordWrap", value));
    // True was written, yet 1 and not -1 comes back: the value is normalised on its way through
    // the bool field.
    EXPECT_EQ(value.AsInteger(), 1);
    EXPECT_TRUE(value.AsBoolean());
    EXPECT_TRUE(view_.SetPropValue(&view_, "WordWrap", 0));
    EXPECT_FALSE(view_.WordWrap);
}

TEST_F(Report2Properties, ObjectsTravelAsHandlesAndOnlyLiveObjectsOfTheRightClassAreTaken)
{
    Variant value;
    ASSERT_TRUE(view_.GetPropValue(&view_, "Font", value));
    EXPECT_EQ(VarToObject(value), view_.GetFont());
    ASSERT_TRUE(view_.GetPropValue(&view_, "Lines", value));   // declared TStringList: an object
    EXPECT_EQ(VarToObject(value), view_.GetLines());

    TComponent link(nullptr);
    EXPECT_TRUE(view_.SetPropValue(&view_, "Link", VarFromObject(&link)));
    EXPECT_EQ(view_.GetLink(), &link);
    // Zero stands for nil and clears the link, so it is not looked up as a handle.
    EXPECT_TRUE(view_.SetPropValue(&view_, "Link", 0));
    EXPECT_EQ(view_.GetLink(), nullptr);

    // A live object, but no TComponent, so the class check refuses it.
    TBitmap bitmap;
    EXPECT_THROW(view_.SetPropValue(&view_, "Link", VarFromObject(&bitmap)), EInvalidCast);
    // The handle is kept past the inner block while its object is destroyed there. Writing it must
    // raise an error, or the view would hold a dangling pointer.
    Cardinal dead;
    {
        TComponent gone(nullptr);
        dead = HandleOf(&gone);
    }
    EXPECT_THROW(view_.SetPropValue(&view_, "Link", Integer(dead)), EInvalidCast);
    EXPECT_THROW(view_.SetPropValue(&view_, "Link", 123456789), EInvalidCast);
    // Still nil from the earlier write of 0: none of the refused writes changed the link.
    EXPECT_EQ(view_.GetLink(), nullptr);
}

TEST_F(Report2Properties, InfoListsAndEvents)
{
    TR2PropertyInfo info;
    ASSERT_TRUE(view_.GetPropertyInfo(&view_, "wordwrap", info));
    // The lookup ignores case, but the name comes back in its published spelling.
    EXPECT_EQ(info.Name, "WordWrap");
    EXPECT_EQ(info.Kind, rpkBoolean);
    EXPECT_EQ(info.TypeName, "Boolean");
    ASSERT_TRUE(view_.GetPropertyInfo(&view_, "HAlign", info));
    EXPECT_EQ(info.Kind, rpkEnumeration);
    EXPECT_EQ(info.TypeName, "TTestHAlign");
    ASSERT_TRUE(view_.GetPropertyInfo(&view_, "Font", info));
    EXPECT_EQ(info.Kind, rpkObject);
    EXPECT_EQ(info.ClassType, TFont::StaticClass());
    // For an object the class is given in ClassType and the type name stays empty.
    EXPECT_EQ(info.TypeName, "");
    // Styles and Big are still found here; they are only marked as unsupported, so callers must
    // check Kind and not just the result.
    const std::pair<const char*, Byte> kinds[] = {{"Width", rpkInteger}, {"Scale", rpkSingle}, {"Ratio", rpkDouble},
                                                  {"Price", rpkCurrency}, {"Letter", rpkChar}, {"Value", rpkVariant},
                                                  {"Styles", rpkUnsupported}, {"Big", rpkUnsupported}};
    for (auto [name, kind] : kinds) {
        ASSERT_TRUE(view_.GetPropertyInfo(&view_, name, info)) << name;
        EXPECT_EQ(info.Kind, kind) << name;
    }
    // Dotted paths are not followed here, unlike in GetPropValue.
    EXPECT_FALSE(view_.GetPropertyInfo(&view_, "Font.Name", info));
    EXPECT_FALSE(view_.GetPropertyInfo(nullptr, "Width", info));

    TStringList list;
    view_.GetPropertyList(&view_, &list);
    std::vector<String> names;
    for (Integer i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i]);
    // Names are listed in upper case, with an object's own properties after a dot. BIG is listed
    // although its value cannot be read, while sets such as STYLES and FONT.STYLE are left out.
    for (const char* expected : {"FONT", "FONT.CHARSET", "FONT.COLOR", "FONT.NAME", "WORDWRAP", "BIG", "MEMO", "LINES"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const char* absent : {"STYLES", "ONBEFOREPRINT", "FONT.STYLE"})
        EXPECT_EQ(std::find(names.begin(), names.end(), absent), names.end()) << absent;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.begin() + 3));   // BIG, FONT, FONT.CHARSET ...

    TStringList events;
    view_.GetEventList(&view_, &events);
    EXPECT_EQ(events.GetText(), "ONBEFOREPRINT\r\n");
}

// ---- function libraries --------------------------------------------------------------

class TTestLibrary : public TR2CustomFunctionLibrary {
    TALO_CLASS(TTestLibrary, TR2CustomFunctionLibrary)
public:
    // The position in this list becomes the function number, so TWICE is number 0.
    TTestLibrary() { GetFunctionNames()->Add("TWICE"); }

protected:
    void DoFunction(Integer FNo, TR2Parser*, Variant& Result, std::vector<Variant>& Params) override
    {
        Params[0] = "changed";   // a copy of the caller's arguments
        // Returns the number itself, which lets the test see which function the name was resolved
        // to.
        Result = FNo;
    }
};

TEST(Report2Libraries, OneInstancePerClassAndLookUpByName)
{
    AddFunctionLibrary(TTestLibrary::StaticClass());
    AddFunctionLibrary(TTestLibrary::StaticClass());
    Integer count = 0;
    TR2CustomFunctionLibrary* library = nullptr;
    // Counts by class name, since other libraries may be registered in the same process and the
    // total alone would prove nothing.
    for (Integer i = 0; i < FunctionLibraryCount(); ++i)
        if (GetFunctionLibrary(i)->ClassNameIs("TTestLibrary")) {
            ++count;
            library = GetFunctionLibrary(i);
        }
    EXPECT_EQ(count, 1);
    // Valid indexes run from 0 to the count less one; either side of that gives null and no
    // exception.
    EXPECT_EQ(GetFunctionLibrary(-1), nullptr);
    EXPECT_EQ(GetFunctionLibrary(FunctionLibraryCount()), nullptr);

    std::vector<Variant> params = {"arg"};
    Variant result;
    // Lower case "twice" matches TWICE. The null parser does no harm because DoFunction never uses
    // it.
    EXPECT_TRUE(library->OnFunction(nullptr, "twice", result, params));
    EXPECT_EQ(result.AsInteger(), 0);
    // DoFunction overwrote its first parameter, yet the caller's vector still holds "arg".
    EXPECT_EQ(params[0].AsString(), "arg");
    EXPECT_FALSE(library->OnFunction(nullptr, "THRICE", result, params));

    library->AddFunctionDesc("Twice", "数学", "Twice(<N>)|", "N");
    ASSERT_EQ(library->GetFunctionDescs().size(), 1u);
    EXPECT_EQ(library->GetFunctionDescs()[0]->ParamTypes, "N");

    const Integer before = FunctionLibraryCount();
    RemoveFunctionLibrary(TTestLibrary::StaticClass());
    RemoveFunctionLibrary(TTestLibrary::StaticClass());
    // The second removal finds nothing and is harmless, so the count drops by one and not by two.
    EXPECT_EQ(FunctionLibraryCount(), before - 1);
}

}  // namespace

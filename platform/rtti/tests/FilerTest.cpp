/*
 * Checks the component streaming system from both ends: objects are written to binary, turned into
 * text and back, and read again, then compared as bytes, text or live objects. Small helpers move
 * data between strings and memory streams, and stored data files supply bytes and text to compare
 * with. Later tests feed truncated, damaged and mutated input and expect the runtime's own
 * exceptions. Others cover reader hooks, references resolved late, child order and pasting under
 * new names. The sample classes must be registered first, because the reader creates components
 * from class names.
 */
#include "SampleComponents.h"

#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/ObjectText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class RttiStreams : public testing::Test {
protected:
    // Runs once before the tests of the suite. Classes declared further down are registered by the
    // tests that use them.
    static void SetUpTestSuite() { RegisterSampleClasses(); }
};

String Bytes(TMemoryStream& s)
{
    // The length comes from the stream, not from a terminator, because binary forms contain zero
    // bytes.
    return String(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
}

String WriteToBytes(TComponent* c)
{
    TMemoryStream s;
    WriteComponent(&s, c);
    return Bytes(s);
}

String WriteDescendantToBytes(TComponent* c, TComponent* ancestor)
{
    TMemoryStream s;
    // The component comes first and the ancestor second; swapping them would write the differences
    // the wrong way round.
    WriteDescendent(&s, c, ancestor);
    return Bytes(s);
}

TComponent* ReadFromBytes(const String& bytes, TComponent* into = nullptr)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    // Writing leaves the position at the end, so it goes back to the start before reading.
    s.SetPosition(0);
    // With a null target the reader makes a new root, which the caller has to free. With a target
    // given, that object is filled and its owner keeps it.
    return ReadComponent(&s, into);
}

String BinaryToText(const String& bytes)
{
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), Integer(bytes.size()));
    in.SetPosition(0);
    TMemoryStream out;
    // The text is returned with its CR LF line ends, which the expected strings in the tests spell
    // out.
    ObjectBinaryToText(&in, &out);
    return String(static_cast<const char*>(out.Memory()), size_t(out.GetSize()));
}

String TextToBinary(const String& text)
{
    TMemoryStream in;
    in.WriteBuffer(text.data(), Integer(text.size()));
    in.SetPosition(0);
    TMemoryStream out;
    ObjectTextToBinary(&in, &out);
    return String(static_cast<const char*>(out.Memory()), size_t(out.GetSize()));
}

TSample* Child(TComponent* root, const char* name)
{
    // Gives null both when no component has the name and when the one found is not a TSample, so
    // tests on damaged results can check for null.
    return dynamic_cast<TSample*>(root->FindComponent(name));
}

// A sample with the values both runtimes write (make-reference.pas, MakeSample).
TSample* AddSample(TComponent* owner, const String& name)
{
    // The owner frees the sample; the returned pointer is for further settings and must not
    // outlive the owner.
    auto* sample = new TSample(owner);
    sample->SetName(name);
    sample->SetPrice(Currency(1));
    sample->SetBig(1);
    return sample;
}

std::unique_ptr<TSampleRoot> MakeRoot(std::initializer_list<const char*> children)
{
    // The children are added in the order given, so a child's place in the list is also its
    // component index.
    auto root = std::make_unique<TSampleRoot>(nullptr);
    root->SetName("Root");
    for (const char* name : children)
        AddSample(root.get(), name);
    return root;
}

std::vector<String> ChildNames(TComponent* root)
{
    std::vector<String> names;
    for (Integer i = 0; i < root->GetComponentCount(); ++i)
        names.push_back(root->GetComponent(i)->GetName());
    return names;
}

TEST_F(RttiStreams, ReferenceStreamsReadBackToEqualObjects)
{
    // The two rounds differ in the wide flag, which selects the expected objects and the matching
    // data file together.
    for (bool wide : {true, false}) {
        std::unique_ptr<TSampleRoot> expected(MakeReferenceRoot(wide));
        String bytes = ReadDataFile(wide ? "reference-root.bin" : "reference-written.bin");
        std::unique_ptr<TComponent> read(ReadFromBytes(bytes));
        ASSERT_EQ(read->ClassName(), "TSampleRoot");
        EXPECT_EQ(read->GetName(), "Root");
        ASSERT_EQ(read->GetComponentCount(), 2);
        for (const char* name : {"First", "Second"})
            EXPECT_TRUE(SameSample(Child(expected.get(), name), Child(read.get(), name))) << name;
        // The three numbers need 8, 16 and 32 bits: 300 is too large for a byte and 70000 for 16
        // bits.
        EXPECT_EQ(Child(read.get(), "First")->ExtraRead(), (std::vector<Integer>{1, 300, 70000}));
    }
    std::unique_ptr<TComponent> plain(ReadFromBytes(ReadDataFile("reference-plain.bin")));
    // An untouched sample is the yardstick: what the stream leaves out has to stay as the
    // constructor set it.
    TSample fresh(nullptr);
    EXPECT_EQ(plain->GetName(), "Plain");
    EXPECT_TRUE(SameSample(&fresh, static_cast<TSample*>(plain.get())));
}

TEST_F(RttiStreams, WriterProducesTheReferenceBytes)
{
    std::unique_ptr<TSampleRoot> root(MakeReferenceRoot(false));
    // Compares bytes rather than objects, so a change in the order of properties or in the size of
    // a number fails here even if reading would hide it.
    EXPECT_EQ(WriteToBytes(root.get()), ReadDataFile("reference-written.bin"));
}

TEST_F(RttiStreams, WriterProducesTheOtherRuntimesBytesForUnsignedValuesAndChildPositions)
{
    // Unsigned 32-bit values go as 32-bit signed ones in their smallest form.
    auto cardinal = MakeRoot({"Full", "High"});
    // As signed 32-bit numbers the two codes are -1 and -2147483648. The first fits in one byte,
    // the second needs all four.
    Child(cardinal.get(), "Full")->SetCode(0xFFFFFFFFu);
    Child(cardinal.get(), "High")->SetCode(0x80000000u);
    EXPECT_EQ(WriteToBytes(cardinal.get()), ReadDataFile("fpc-cardinal.bin"));
    // A component added between inherited ones carries its position, and so does the
    // inherited one it pushed along.
    auto ancestor = MakeRoot({"First", "Second"});
    auto descendant = MakeRoot({"First", "Second"});
    Child(descendant.get(), "First")->SetNumber(5);
    // The new child is created last, at index 2, and then moved to 1. The order becomes First,
    // Third, Second, and Second goes from 1 to 2.
    AddSample(descendant.get(), "Third")->SetComponentIndex(1);
    EXPECT_EQ(WriteDescendantToBytes(descendant.get(), ancestor.get()), ReadDataFile("fpc-descendant.bin"));
}

TEST_F(RttiStreams, ReadsWhatTheOtherRuntimeWrites)
{
    // CP936 text as the #nnn codes of its bytes.
    std::unique_ptr<TComponent> cp936(ReadFromBytes(TextToBinary(ReadDataFile("fpc-cp936.txt"))));
    EXPECT_EQ(static_cast<TSample*>(cp936.get())->GetText(), "a'b中文\"\tend");
    // Unsigned values arrive as 32-bit signed ones: -1 and -2147483648.
    std::unique_ptr<TComponent> cardinal(ReadFromBytes(ReadDataFile("fpc-cardinal.bin")));
    // The conversion back keeps the 32 bits: -1 becomes 0xFFFFFFFF again instead of being refused
    // as negative.
    EXPECT_EQ(Child(cardinal.get(), "Full")->GetCode(), 0xFFFFFFFFu);
    EXPECT_EQ(Child(cardinal.get(), "High")->GetCode(), 0x80000000u);
    // NaN and the infinities, in binary and as its text writes them ("Nan", "+Inf").
    for (const String& bytes : {ReadDataFile("fpc-nan.bin"), TextToBinary(ReadDataFile("fpc-nan.txt"))}) {
        std::unique_ptr<TComponent> read(ReadFromBytes(bytes));
        auto* sample = static_cast<TSample*>(read.get());
        // NaN is unequal to itself, so an equality check could not pass here; the infinities below
        // compare normally.
        EXPECT_TRUE(std::isnan(sample->GetRatio()));
        EXPECT_EQ(sample->GetScale(), INFINITY);
        EXPECT_EQ(sample->GetStamp(), -INFINITY);
    }
    // Read over the ancestor, the added component takes its place again.
    auto root = MakeRoot({"First", "Second"});
    // The root already has First and Second, which the inherited entries of the stream refer to.
    // The result is checked in place, so the returned pointer is not needed.
    ReadFromBytes(ReadDataFile("fpc-descendant.bin"), root.get());
    EXPECT_EQ(ChildNames(root.get()), (std::vector<String>{"First", "Third", "Second"}));
    EXPECT_EQ(Child(root.get(), "First")->GetNumber(), 5);
}

TEST_F(RttiStreams, ReferenceTextFormReadsToTheReferenceBytes)
{
    EXPECT_EQ(TextToBinary(ReadDataFile("reference-written.txt")), ReadDataFile("reference-written.bin"));
    // The text form cannot tell a wide string of plain ASCII from a short string: the
    // value comes back the same, as 8-bit text.
    std::unique_ptr<TComponent> read(ReadFromBytes(TextToBinary(ReadDataFile("reference-root.txt"))));
    std::unique_ptr<TSampleRoot> expected(MakeReferenceRoot(true));
    // The expected value is changed to 8-bit text before comparing, since that is what the text
    // form can give back.
    Child(expected.get(), "First")->SetValue(Variant("v"));
    EXPECT_TRUE(SameSample(Child(expected.get(), "First"), Child(read.get(), "First")));
}

TEST_F(RttiStreams, BinaryAndTextRoundTripsAreByteExact)
{
    std::unique_ptr<TSampleRoot> root(MakeReferenceRoot(true));
    // The text mixes characters outside ASCII with a plain "#", the sign that starts a character
    // code in the text form.
    Child(root.get(), "First")->SetWideText(u"中文 and #");
    Child(root.get(), "First")->SetValue(Variant("中文"));
    String bytes = WriteToBytes(root.get());
    std::unique_ptr<TComponent> again(ReadFromBytes(bytes));
    // Writes, reads and writes again. Equal bytes show that nothing was lost on the way through
    // the objects, even something SameSample might not compare.
    EXPECT_EQ(WriteToBytes(again.get()), bytes);
    String text = BinaryToText(bytes);
    EXPECT_EQ(TextToBinary(text), bytes) << text;
    // Text made by the converter is already in normal form, so a further trip through binary must
    // not alter it.
    EXPECT_EQ(BinaryToText(TextToBinary(text)), text);
    for (const char* name : {"reference-written.bin", "reference-plain.bin"}) {
        String reference = ReadDataFile(name);
        EXPECT_EQ(TextToBinary(BinaryToText(reference)), reference) << name;
    }
    // A lead byte followed by no trail byte (a quote, a control character, the end) is
    // one character of its own: the text form must still read back to the same bytes.
    for (const char* value : {"a\x81'b", "a\x81\rb", "\x81\x27\x27", "ab\x81", "\xd6\xd0\x81"}) {
        // In the last value the first two bytes make a full character and the third stands alone
        // at the end, so the converter has to tell pairs from single bytes while it walks the
        // text.
        TSample sample(nullptr);
        sample.SetText(value);
        String plain = WriteToBytes(&sample);
        String asText = BinaryToText(plain);
        EXPECT_EQ(TextToBinary(asText), plain) << asText;
    }
}

TEST_F(RttiStreams, ValuesEqualToTheirDefaultsAreLeftOut)
{
    // Ordinals with a default, zero numbers, empty texts and collections' items,
    // unassigned events and stored-false properties stay out; ordinals without a
    // default (Letter, Styles) and collections are always written.
    TSample sample(nullptr);
    sample.SetName("Plain");
    // Hidden gets a value other than zero and is still missing from the expected text, so its
    // absence is not due to a default.
    sample.SetHidden(7);
    sample.GetFont()->SetSize(10);
    EXPECT_EQ(BinaryToText(WriteToBytes(&sample)),
              "object Plain: TSample\r\n"
              "  Letter = #0\r\n"
              "  Styles = []\r\n"
              "  Items = <>\r\n"
              "end\r\n");
    sample.SetNumber(7);
    sample.SetKind(skGreen);
    // One step away from the 10 set above. The nested object is written as the dotted name
    // Font.Size, not as a block of its own.
    sample.GetFont()->SetSize(11);
    sample.SetStyles({ssBold, ssStrikeOut});
    EXPECT_EQ(BinaryToText(WriteToBytes(&sample)),
              "object Plain: TSample\r\n"
              "  Number = 7\r\n"
              "  Letter = #0\r\n"
              "  Kind = skGreen\r\n"
              "  Styles = [ssBold, ssStrikeOut]\r\n"
              "  Font.Size = 11\r\n"
              "  Items = <>\r\n"
              "end\r\n");
}

TEST_F(RttiStreams, EventsAndReferencesAreBoundAfterReading)
{
    std::unique_ptr<TSampleRoot> source(MakeReferenceRoot(false));
    std::unique_ptr<TComponent> read(ReadFromBytes(WriteToBytes(source.get())));
    auto* root = static_cast<TSampleRoot*>(read.get());
    // Children are looked up through the new root; the source objects still exist, so a reference
    // wrongly left on them would fail the checks below.
    TSample* first = Child(root, "First");
    // First names Second before Second exists in the stream: resolved at the end.
    EXPECT_EQ(first->GetBuddy(), root->FindComponent("Second"));
    ASSERT_TRUE(first->OnClick);
    // Calling the event has to reach the method of the root that was read: its own counter goes to
    // 1 and it remembers the sender.
    first->OnClick(first);
    EXPECT_EQ(root->clicks, 1);
    EXPECT_EQ(root->lastSender, first);
    EXPECT_EQ(root->loadedCalls, 1);
    // Both state flags must be gone after reading, or the components would go on behaving as if
    // still being loaded.
    EXPECT_FALSE(root->GetComponentState().Contains(csLoading));
    EXPECT_FALSE(first->GetComponentState().Contains(csReading));
    // Freeing the referenced component clears the reference.
    delete root->FindComponent("Second");
    EXPECT_EQ(first->GetBuddy(), nullptr);
}

TEST_F(RttiStreams, ReadsIntoAnExistingRootAndResolvesReferencesToOtherRoots)
{
    TSampleRoot other(nullptr);
    other.SetName("Other");
    // Owned, yet on the stack. It is declared after its owner and so destroyed before it, which
    // lets it leave the owner first; in the other order the owner would try to free a stack
    // object.
    TSample target(&other);
    target.SetName("Target");
    // Static, so that the lambda below can use it without a capture.
    static TComponent* otherRoot = nullptr;
    otherRoot = &other;
    TFindGlobalComponent finder = [](const String& name) -> TComponent* {
        return SameText(name, "Other") ? otherRoot : nullptr;
    };
    // Has to stay registered until the second root has been read, because the references are
    // looked up by root name at that time.
    RegisterFindGlobalComponentProc(finder);

    TSampleRoot root(nullptr);
    root.SetName("Root");
    TSample first(&root);
    first.SetName("First");
    first.SetBuddy(&target);
    TSample second(&root);
    second.SetName("Second");
    second.SetBuddy(&other);
    String bytes = WriteToBytes(&root);
    String text = BinaryToText(bytes);
    EXPECT_NE(text.find("Buddy = Other.Target"), String::npos);
    // A reference to a root itself has no component name to add after the dot, so the word Owner
    // stands in its place.
    EXPECT_NE(text.find("Buddy = Other.Owner"), String::npos);
    EXPECT_EQ(TextToBinary(text), bytes);

    TSampleRoot into(nullptr);
    ReadFromBytes(bytes, &into);
    UnregisterFindGlobalComponentProc(finder);
    // The target root had no name before reading; it takes the one from the stream.
    EXPECT_EQ(into.GetName(), "Root");
    ASSERT_EQ(into.GetComponentCount(), 2);
    EXPECT_EQ(Child(&into, "First")->GetBuddy(), &target);
    EXPECT_EQ(Child(&into, "Second")->GetBuddy(), &other);
    EXPECT_EQ(into.loadedCalls, 1);
}

TEST_F(RttiStreams, DescendantsStreamOnlyWhatDiffersFromTheirAncestor)
{
    std::unique_ptr<TSampleRoot> ancestor(MakeReferenceRoot(false));
    String ancestorBytes = WriteToBytes(ancestor.get());
    std::unique_ptr<TComponent> descendant(ReadFromBytes(ancestorBytes));
    TSample* first = Child(descendant.get(), "First");
    // Two changes, one direct and one inside the font, should give exactly two lines for First in
    // the text below.
    first->SetText("changed");
    first->GetFont()->SetSize(14);
    // Third has no counterpart in the ancestor, so it is written as an object with position 2,
    // including the values that are written even when empty.
    auto* extra = new TSample(descendant.get());
    extra->SetName("Third");
    TMemoryStream s;
    WriteDescendent(&s, descendant.get(), ancestor.get());
    String bytes(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
    EXPECT_EQ(BinaryToText(bytes),
              "inherited Root: TSampleRoot\r\n"
              "  inherited First: TSample\r\n"
              "    Text = 'changed'\r\n"
              "    Font.Size = 14\r\n"
              "  end\r\n"
              "  inherited Second: TSample\r\n"
              "  end\r\n"
              "  object Third: TSample [2]\r\n"
              "    Letter = #0\r\n"
              "    Styles = []\r\n"
              "    Items = <>\r\n"
              "  end\r\n"
              "end\r\n");
    // Read over a copy of the ancestor, the differences give the descendant again.
    std::unique_ptr<TComponent> copy(ReadFromBytes(ancestorBytes));
    // The copy starts out equal to the ancestor, and the stream holds just the differences, so the
    // same root must receive both in this order.
    ReadFromBytes(bytes, copy.get());
    EXPECT_TRUE(SameSample(first, Child(copy.get(), "First")));
    // Number is not among the differences; 42 comes from the ancestor's stream and must survive
    // the second read.
    EXPECT_EQ(Child(copy.get(), "First")->GetNumber(), 42);
    ASSERT_NE(Child(copy.get(), "Third"), nullptr);
    EXPECT_EQ(copy->GetComponentCount(), 3);
}

TEST_F(RttiStreams, ReaderHooksRenameRedirectAndSupplyMethods)
{
    std::unique_ptr<TSampleRoot> source(MakeReferenceRoot(false));
    String bytes = WriteToBytes(source.get());
    TSampleRoot handlers(nullptr);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TReader reader(&s);
    // The root has no owner and keeps its name. First and Second are owned and become CopyFirst
    // and CopySecond.
    reader.OnSetName = [](TReader*, TComponent* c, String& name) {
        if (c->GetOwner())
            name = "Copy" + name;
    };
    // References need the same prefix as the names. Without it Buddy would still ask for Second,
    // which no longer exists under that name.
    reader.OnReferenceName = [](TReader*, String& name) { name = "Copy" + name; };
    reader.OnFindMethod = [&](TReader*, const String& name, TObject*& data, bool& error) {
        if (name == "ButtonClick") {
            // Names the object that receives the call, and clearing the error flag below accepts
            // the method. For other names the hook changes nothing and the error stands.
            data = &handlers;
            error = false;
        }
    };
    // A plain TComponent root publishes no ButtonClick: OnFindMethod supplies one.
    TComponent root(nullptr);
    // The stream names TSampleRoot, but the given root is used as it is, although it is a plain
    // TComponent.
    reader.ReadRootComponent(&root);
    TSample* first = Child(&root, "CopyFirst");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetBuddy(), root.FindComponent("CopySecond"));
    first->OnClick(first);
    EXPECT_EQ(handlers.clicks, 1);

    // A class the registry does not know can be named by the hook.
    String aliased = TextToBinary("object R: TSampleRoot\n  object A: TOldSample\n  end\nend");
    TMemoryStream t;
    t.WriteBuffer(aliased.data(), Integer(aliased.size()));
    t.SetPosition(0);
    TReader aliasReader(&t);
    // Sets the class for the one old name and leaves cls alone otherwise, so a class that is truly
    // unknown still counts as not found.
    aliasReader.OnFindComponentClass = [](TReader*, const String& className, TClass& cls) {
        if (className == "TOldSample")
            cls = TSample::StaticClass();
    };
    std::unique_ptr<TComponent> r(aliasReader.ReadRootComponent(nullptr));
    EXPECT_EQ(r->FindComponent("A")->ClassName(), "TSample");
}

TEST_F(RttiStreams, ResourceWrappedStreams)
{
    std::unique_ptr<TSampleRoot> source(MakeReferenceRoot(false));
    TMemoryStream s;
    WriteComponentRes(&s, "Root", source.get());
    String bytes(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
    String plain = WriteToBytes(source.get());
    // The parts of the header are the three leading bytes, "ROOT" with its zero, two more bytes
    // and a four-byte size. That makes 14, the offset at which the component data starts.
    ASSERT_EQ(bytes.size(), 3 + 5 + 2 + 4 + plain.size());
    // The name was given as "Root" and is stored in capitals. The explicit length of 8 is needed
    // because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(0, 8), String("\xFF\x0A\x00ROOT\x00", 8));
    // Takes the low two bytes of the size, low byte first, which is enough while the data stays
    // below 65536 bytes. The cast to Byte keeps values above 127 from turning negative.
    EXPECT_EQ(Byte(bytes[10]) | (Byte(bytes[11]) << 8), Integer(plain.size()));
    EXPECT_EQ(bytes.substr(14), plain);
    s.SetPosition(0);
    std::unique_ptr<TComponent> read(ReadComponentRes(&s, nullptr));
    EXPECT_TRUE(SameSample(Child(source.get(), "First"), Child(read.get(), "First")));
    TMemoryStream bad;
    // A plain component stream without the resource header in front must be refused, not read as
    // if it were wrapped.
    bad.WriteBuffer("TPF0", 4);
    bad.SetPosition(0);
    EXPECT_THROW(ReadComponentRes(&bad, nullptr), EInvalidImage);
}

class TColored : public TComponent {
    TALO_CLASS(TColored, TComponent)
public:
    using TComponent::TComponent;
    Integer GetColor() const { return color_; }
    void SetColor(Integer v) { color_ = v; }

private:
    Integer color_ = 0;
};

bool ColorToIdent(LongInt value, String& ident)
{
    // False means that the number has no name, and the writer then falls back to digits, as with
    // 128 in the test.
    if (value != 0xFF)
        return false;
    ident = "clRed";
    return true;
}

bool IdentToColor(const String& ident, LongInt& value)
{
    // The comparison ignores letter case, so CLRED is accepted. A name that is not known gives
    // false, which the reader reports as an error.
    if (!SameText(ident, "clRed"))
        return false;
    value = 0xFF;
    return true;
}

TEST_F(RttiStreams, NamedIntegerTypesStreamTheirIdentifiers)
{
    PTypeInfo colorType = plat::MakeIntegerType("TSampleColor");
    // The two functions are opposites and belong to the type, not to the property, so a property
    // gets the names through OfType.
    RegisterIntegerConsts(colorType, &IdentToColor, &ColorToIdent);
    plat::Published<TColored>()
        .Property("Color", &TColored::GetColor, &TColored::SetColor).OfType(colorType).Default(0);
    RegisterClass(TColored::StaticClass());
    TColored c(nullptr);
    c.SetName("C");
    // 0xFF has a name and is written as clRed; 0x80 further down has none and is written as 128.
    c.SetColor(0xFF);
    EXPECT_EQ(BinaryToText(WriteToBytes(&c)), "object C: TColored\r\n  Color = clRed\r\nend\r\n");
    c.SetColor(0x80);
    EXPECT_EQ(BinaryToText(WriteToBytes(&c)), "object C: TColored\r\n  Color = 128\r\nend\r\n");
    std::unique_ptr<TComponent> read(ReadFromBytes(TextToBinary("object C: TColored\n Color = CLRED\nend")));
    EXPECT_EQ(static_cast<TColored*>(read.get())->GetColor(), 0xFF);
    EXPECT_THROW(ReadFromBytes(TextToBinary("object C: TColored\n Color = clBlue\nend")), EReadError);
    EXPECT_EQ(PropType(&c, "Color")->Name, "TSampleColor");
}

// Holds the name of the procedure that handles its clicks.
class TClickable : public TComponent {
    TALO_CLASS(TClickable, TComponent)
public:
    using TComponent::TComponent;
    // A plain string, although the name looks like an event; it is published through the two
    // lambdas in the test.
    String OnClick;
    Integer Count = 0;
};

TEST_F(RttiStreams, NamedStringTypesKeepTheirKind)
{
    PTypeInfo handlerType = plat::MakeStringType("TSampleHandler");
    // Getter and setter may be functions that take the object, so a public field can be published
    // without methods of its own.
    plat::Published<TClickable>().Property(
        "OnClick", [](TClickable* c) { return c->OnClick; }, [](TClickable* c, const String& v) { c->OnClick = v; })
        .OfType(handlerType);
    RegisterClass(TClickable::StaticClass());
    TClickable c(nullptr);
    c.SetName("C");
    c.OnClick = "CClick";
    EXPECT_EQ(BinaryToText(WriteToBytes(&c)), "object C: TClickable\r\n  OnClick = 'CClick'\r\nend\r\n");
    std::unique_ptr<TComponent> read(ReadFromBytes(TextToBinary("object C: TClickable\n OnClick = 'Go'\nend")));
    EXPECT_EQ(static_cast<TClickable*>(read.get())->OnClick, "Go");
    EXPECT_EQ(PropType(&c, "OnClick")->Name, "TSampleHandler");
    // Giving the property a named type changes the name that PropType reports but must leave the
    // kind a string, or the value would be streamed differently.
    EXPECT_EQ(PropType(&c, "OnClick")->Kind, tkLString);
    EXPECT_THROW(plat::Published<TClickable>()
                     .Property("Count", [](TClickable* c) { return c->Count; },
                               [](TClickable* c, Integer v) { c->Count = v; })
                     .OfType(handlerType),
                 EInvalidOperation);   // an integer cannot take a string type
}

String SampleStream(const char* properties)
{
    // Wraps the property lines in a sample named S. Several properties can be passed at once,
    // separated by line breaks.
    return TextToBinary(String("object S: TSample\n") + properties + "\nend\n");
}

// Counts its live instances; its Loaded fails.
class TFailingLoad : public TComponent {
    TALO_CLASS(TFailingLoad, TComponent)
public:
    explicit TFailingLoad(TComponent* AOwner) : TComponent(AOwner) { ++live; }
    ~TFailingLoad() override { --live; }
    // Shared by the instances of the class and raised and lowered in constructor and destructor,
    // so a value of 0 after a test means that nothing leaked.
    static inline Integer live = 0;

protected:
    void Loaded() override
    {
        // The base class finishes its part first; the failure then comes at a late stage, when the
        // components have been created and their properties read.
        TComponent::Loaded();
        throw EReadError("Loaded failed");
    }
};

TEST_F(RttiStreams, AFailingLoadedFreesTheComponentsReadSoFar)
{
    RegisterClass(TFailingLoad::StaticClass());
    // A root with one child, so the counter would show 1 or 2 if one or both were left behind
    // after the exception.
    const String bytes = TextToBinary("object Root: TFailingLoad\n  object Child: TFailingLoad\n  end\nend");
    EXPECT_THROW(ReadFromBytes(bytes), EReadError);
    EXPECT_EQ(TFailingLoad::live, 0) << "root read from the stream";

    TMemoryStream s;
    // ReadComponent starts at the component itself, so the four signature bytes are cut off from
    // the front.
    s.WriteBuffer(bytes.data() + 4, Integer(bytes.size() - 4));   // no signature
    s.SetPosition(0);
    TReader reader(&s);
    EXPECT_THROW(reader.ReadComponent(nullptr), EReadError);
    EXPECT_EQ(TFailingLoad::live, 0) << "component read without an owner";
    // The class throws whenever it is loaded, so it does not stay in the registry for other tests.
    UnRegisterClass(TFailingLoad::StaticClass());
}

TEST_F(RttiStreams, BadValuesRaiseReadErrorsThatOnErrorCanSkip)
{
    struct Case {
        const char* properties;
        const char* message;
    };
    // For a dotted name the message names the part that failed: Font.Bogus complains about Bogus,
    // but Number.Size about Number, since a number has no properties. One bad member spoils a
    // whole set, as in [ssBold, ssNone].
    const Case cases[] = {
        {"Bogus = 1", "Property Bogus does not exist"},
        {"Font.Bogus = 'x'", "Property Bogus does not exist"},
        {"Number.Size = 1", "Property Number does not exist"},
        {"Number = 'abc'", "Invalid property value"},
        {"Kind = skPurple", "Invalid property value"},
        {"Styles = [ssBold, ssNone]", "Invalid property value"},
        {"Flag = 3", "Invalid property value"},
        {"OnClick = NoSuchHandler", "Invalid property value"},
        {"Buddy = 12", "Invalid property value"},
    };
    for (const Case& c : cases) {
        // A good property follows the bad one, so the test can tell whether the reader continues
        // at the right place.
        String bytes = SampleStream((String(c.properties) + "\nText = 'after'").c_str());
        try {
            std::unique_ptr<TComponent> read(ReadFromBytes(bytes));
            ADD_FAILURE() << c.properties << ": no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.properties;
        }
        // With an OnError handler that accepts, the bad value is skipped.
        TMemoryStream s;
        s.WriteBuffer(bytes.data(), Integer(bytes.size()));
        s.SetPosition(0);
        TReader reader(&s);
        String seen;
        // Without this handler the same stream throws, as shown above. Setting handled to true
        // makes the reader drop the value and go on.
        reader.OnError = [&](TReader*, const String& message, bool& handled) {
            seen = message;
            handled = true;
        };
        std::unique_ptr<TComponent> read(reader.ReadRootComponent(nullptr));
        EXPECT_EQ(seen, c.message) << c.properties;
        // If skipping took too few or too many bytes, the next property would not be found where
        // it starts and Text would not be "after".
        EXPECT_EQ(static_cast<TSample*>(read.get())->GetText(), "after") << c.properties;
    }
    EXPECT_THROW(ReadFromBytes(TextToBinary("object X: TNoSuchClass\nend")), EClassNotFound);
    try {
        // The check before this has already shown that the same input throws, so this block just
        // looks at the message.
        ReadFromBytes(TextToBinary("object X: TNoSuchClass\nend"));
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TNoSuchClass not found");
    }
}

// Runs one reader over damaged input: only the runtime's own exceptions may come out.
template <class F>
void ExpectCleanFailureOrSuccess(F&& read, const String& what)
{
    // A normal return and an Exception of the runtime both pass. Another standard exception, such
    // as std::bad_alloc after a senseless length, is reported together with the name of the input.
    try {
        read();
    } catch (const Exception&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what();
    }
}

void ReadEveryWay(const String& bytes, const String& what)
{
    // If the read succeeds after all, the unique_ptr frees the root, so long runs do not pile up
    // components.
    ExpectCleanFailureOrSuccess([&] { std::unique_ptr<TComponent> c(ReadFromBytes(bytes)); }, what);
    // The text converter goes through the same bytes without creating components, so it can fail
    // at places where the reader does not, and the other way round.
    ExpectCleanFailureOrSuccess([&] { BinaryToText(bytes); }, what + " as text");
}

TEST_F(RttiStreams, DamagedStreamsFailCleanly)
{
    for (const char* name : {"reference-root.bin", "reference-written.bin", "reference-plain.bin"}) {
        String bytes = ReadDataFile(name);
        // Cuts the stream after each possible number of bytes, from nothing up to one byte short
        // of the full length; no such prefix may pass as complete.
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            String truncated = bytes.substr(0, cut);
            EXPECT_THROW(std::unique_ptr<TComponent>(ReadFromBytes(truncated)), EFilerError)
                << name << " cut at " << cut;
            EXPECT_THROW(BinaryToText(truncated), EFilerError) << name << " cut at " << cut;
        }
    }
    // A descendant read over its ancestor's components, with child positions.
    const String descendant = ReadDataFile("fpc-descendant.bin");
    for (size_t cut = 0; cut < descendant.size(); ++cut) {
        // A fresh root for each cut, because a failed read may already have changed the components
        // it was reading over.
        auto root = MakeRoot({"First", "Second"});
        EXPECT_THROW(ReadFromBytes(descendant.substr(0, cut), root.get()), EFilerError) << "cut at " << cut;
    }
    struct Case {
        String bytes;
        const char* message;
    };
    // Builds strings from numbers, so that zero bytes and values above 127 can be written without
    // ending or widening a literal.
    auto bytes = [](std::initializer_list<int> list) {
        String r;
        for (int b : list)
            r += char(b);
        return r;
    };
    // Four bytes of signature, a length byte with the seven letters of the class name, and a
    // length byte with the one letter of the component name: 14 in all. The cases add a property
    // to it.
    const String head = String("TPF0\x07TSample\x01S", 14);
    // Lengths are stored low byte first, so FF FF FF 7F is 2147483647 and FF FF FF FF is -1 when
    // read as signed. Both have to end in an orderly read error, since the data behind them is
    // missing.
    const Case cases[] = {
        {"TPF1", "Invalid stream format"},
        {head + "\x04Text" + bytes({0x0C, 0xFF, 0xFF, 0xFF, 0x7F}), "Stream read error"},   // 2 GB
        {head + "\x04Text" + bytes({0x12, 0xFF, 0xFF, 0xFF, 0xFF}), "Stream read error"},   // negative
        {head + "\x04" "Data" + bytes({0x0A, 0x00, 0x00, 0x00, 0x80}), "Stream read error"},
        {head + "\x04Text" + bytes({0x30}), "Invalid stream format"},                       // unknown tag
        {head + "\x04Text" + bytes({0x06, 0x09}) + "abc", "Stream read error"},
        {head + String(5000, '\x01'), "Invalid stream format"},                              // nesting
        {String("TPF0\x0BTSampleRoot\x04Root\x00\xF2\x02\xFF\x07TSample\x01" "A\x00\x00\x00\x00", 39),
         "Invalid stream format"},                                                          // child at -1
    };
    for (const Case& c : cases) {
        try {
            std::unique_ptr<TComponent> read(ReadFromBytes(c.bytes));
            ADD_FAILURE() << "no error for case " << c.message;
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The same bytes also go through the text converter, where the message is left open but a
        // foreign exception still fails the test.
        ReadEveryWay(c.bytes, c.message);
    }
}

TEST_F(RttiStreams, TextFormCoversEveryValueKind)
{
    // Input with every value syntax (some in free spelling) and its normal form.
    const String input =
        "inherited Form: TForm [2]\n"
        "  Small = -5\n  Mid = 300\n  Large = $10000\n  Huge = 5000000000\n"
        "  F = 2.5E-10\n  S = 1.5s\n  C = 2.25c\n  D = 45000.5d\n  G = 1e3\n"
        "  Quote = 'It''s' + #9'x'\n  Wide = #20013'a'\n"
        "  Words = (True False nil someIdent)\n  N = Null\n"
        "  Set = [a,b , c]\n  NoSet = []\n"
        "  Nested = ((1) ())\n"
        "  End = 1\n  Object.Name = 'n'\n"
        "  Items = <item [3] A = 1 end item end>\n"
        "  Bin = {0a0B ff}\n"
        "  inline Frame1: TFrame\n  end\n"
        "  object TNoName\n  end\n"
        "end\n";
    // Shows what the converter normalizes: $10000 becomes 65536, 1e3 becomes 1000.0, a doubled
    // quote becomes #39, and the hex digits lose their gap and turn to capitals.
    const String expected =
        "inherited Form: TForm [2]\r\n"
        "  Small = -5\r\n  Mid = 300\r\n  Large = 65536\r\n  Huge = 5000000000\r\n"
        "  F = 2.5E-10\r\n  S = 1.5s\r\n  C = 2.25c\r\n  D = 45000.5d\r\n  G = 1000.0\r\n"
        "  Quote = 'It'#39's'#9'x'\r\n  Wide = #20013'a'\r\n"
        "  Words = (\r\n    True\r\n    False\r\n    nil\r\n    someIdent)\r\n  N = Null\r\n"
        "  Set = [a, b, c]\r\n  NoSet = []\r\n"
        "  Nested = (\r\n    (\r\n      1)\r\n    ())\r\n"
        "  End = 1\r\n  Object.Name = 'n'\r\n"
        "  Items = <\r\n    item [3]\r\n      A = 1\r\n    end\r\n    item\r\n    end>\r\n"
        "  Bin = {\r\n    0A0BFF}\r\n"
        "  inline Frame1: TFrame\r\n  end\r\n"
        "  object TNoName\r\n  end\r\n"
        "end\r\n";
    String bytes = TextToBinary(input);
    EXPECT_EQ(BinaryToText(bytes), expected);
    // The free and the normal spelling must give identical bytes, which shows that the differences
    // between the two texts carry no meaning.
    EXPECT_EQ(TextToBinary(expected), bytes);
}

TEST_F(RttiStreams, DamagedTextFailsWithParserErrors)
{
    // Besides missing ends there are values that cannot be held: twenty nines exceed 64 bits,
    // 99999999 lies above the last Unicode character, 1114111, and {414} has an odd number of hex
    // digits.
    const char* cases[] = {
        "object",
        "object A: TSample",
        "object A: TSample\n  Text = 'open\nend",
        "object A: TSample\n  Styles = [ssBold\nend",
        "object A: TSample\n  Items = <\n item\n end\nend",
        "object A: TSample\n  Data = {4142\nend",
        "object A: TSample\n  Data = {414}\nend",
        "object A: TSample\n  Number = 99999999999999999999\nend",
        "object A: TSample\n  Text = #99999999\nend",
        "thing A: TSample\nend",
    };
    for (const char* text : cases)
        EXPECT_THROW(TextToBinary(text), EParserError) << text;
}

// xorshift: the same mutations on every run.
struct Random {
    // Must not be zero, since shifts and exclusive-or would then give zero forever.
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint64_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    // An empty range gives 0 instead of a division by zero; callers must not use that as an index
    // into something empty.
    size_t Below(size_t n) { return n ? size_t(Next() % n) : 0; }
};

String Mutate(const String& input, Random& rnd)
{
    String s = input;
    // Between one and four edits, few enough that much of the input often stays intact and the
    // reader gets past the beginning.
    size_t edits = 1 + rnd.Below(4);
    // Erasing can empty the string. The loop then stops, because there is no position left to
    // change.
    for (size_t i = 0; i < edits && !s.empty(); ++i) {
        size_t at = rnd.Below(s.size());
        switch (rnd.Below(5)) {
        case 0: s[at] = char(rnd.Next()); break;
        // Flips a single bit, which turns a tag or a length into a near neighbour rather than a
        // random value.
        case 1: s[at] = char(s[at] ^ (1 << rnd.Below(8))); break;
        // Removes up to eight bytes; erase stops at the end of the string by itself.
        case 2: s.erase(at, 1 + rnd.Below(8)); break;
        case 3: s.insert(at, 1, char(rnd.Next())); break;
        // Repeats a piece of up to 16 bytes from elsewhere in the string, so familiar structures
        // turn up in the wrong place.
        case 4: s.insert(at, s.substr(rnd.Below(s.size()), 1 + rnd.Below(16))); break;
        }
    }
    return s;
}

TEST_F(RttiStreams, MutatedStreamsAndTextNeverCrash)
{
    const String binaries[] = {ReadDataFile("reference-root.bin"), ReadDataFile("reference-written.bin"),
                               ReadDataFile("reference-plain.bin")};
    const String texts[] = {ReadDataFile("reference-root.txt"), BinaryToText(binaries[1])};
    // The generator runs on through the whole loop, so a failing mutation can be repeated only by
    // starting again from the first one.
    Random rnd;
    // A fixed number of cases keeps the run deterministic; it takes about a second.
    for (int i = 0; i < 3000; ++i) {
        // The bounds 3 here and 2 below are the lengths of the two arrays and have to change with
        // them.
        const String& base = binaries[rnd.Below(3)];
        ReadEveryWay(Mutate(base, rnd), "mutation " + std::to_string(i));
        String text = Mutate(texts[rnd.Below(2)], rnd);
        ExpectCleanFailureOrSuccess(
            [&] {
                // Both steps run inside the check: mutated text may fail in the parser, or parse
                // well and then fail in the reader.
                std::unique_ptr<TComponent> c(ReadFromBytes(TextToBinary(text)));
            },
            "text mutation " + std::to_string(i));
    }
}

TEST_F(RttiStreams, TextFormKeepsEightBitTextWideTextAndFloatsWithoutDigits)
{
    // 8-bit text written as its bytes inside quotes or as #nnn codes up to 255 reads
    // back to the same bytes, as 8-bit text.
    for (const char* value : {"'中文'", "#214#208#206#196", "#$D6#$D0#$CE#$C4", "#214'\xD0\xCE'#196"}) {
        String bytes = TextToBinary(String("object S: TSample\n  Text = ") + value + "\nend");
        std::unique_ptr<TComponent> read(ReadFromBytes(bytes));
        EXPECT_EQ(static_cast<TSample*>(read.get())->GetText(), "中文") << value;
        EXPECT_EQ(BinaryToText(bytes), "object S: TSample\r\n  Text = '中文'\r\nend\r\n") << value;
    }
    // Wide text with no character above 255 cannot be told from 8-bit text: it goes as
    // CP936 text when that holds it, else the conversion says so.
    TSample sample(nullptr);
    sample.SetName("S");
    // The character is U+00E9, below 256, but CP936 holds it as the two bytes A8 A6. The text must
    // show these bytes, and reading must lead back to the wide character.
    sample.SetWideText(u"caf\u00E9");
    String text = BinaryToText(WriteToBytes(&sample));
    EXPECT_NE(text.find("WideText = 'caf\xA8\xA6'"), String::npos) << text;
    std::unique_ptr<TComponent> read(ReadFromBytes(TextToBinary(text)));
    EXPECT_EQ(static_cast<TSample*>(read.get())->GetWideText(), u"caf\u00E9");
    // CP936 has no place for this character, so the conversion has to raise an error instead of
    // writing something else.
    sample.SetWideText(u"\u00FF");
    EXPECT_THROW(BinaryToText(WriteToBytes(&sample)), EWriteError);

    // NaN and the infinities: read back into an extended (Ratio) and a single (in the
    // variant Value), and in the text form of every float kind (single s, date d).
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{NAN, "NAN"}, {INFINITY, "INF"}, {-INFINITY, "-INF"}};
    for (const Case& c : cases) {
        TSample floats(nullptr);
        floats.SetName("S");
        floats.SetRatio(c.value);
        // Narrowing to Single keeps NaN and the infinities, and it makes the variant a single,
        // which the text marks with the suffix s.
        floats.SetValue(Variant(Single(c.value)));
        text = BinaryToText(WriteToBytes(&floats));
        for (String line : {"Ratio = " + String(c.text), "Value = " + String(c.text) + "s"})
            EXPECT_NE(text.find("  " + line + "\r\n"), String::npos) << text;
        std::unique_ptr<TComponent> back(ReadFromBytes(TextToBinary(text)));
        auto* sample = static_cast<TSample*>(back.get());
        // The suffix has to carry the type through the text; without it the variant would come
        // back as another float kind.
        EXPECT_EQ(VarType(sample->GetValue()), varSingle);
        for (double v : {sample->GetRatio(), sample->GetValue().AsDouble()}) {
            if (std::isnan(c.value))
                EXPECT_TRUE(std::isnan(v)) << c.text;
            else
                EXPECT_EQ(v, c.value) << c.text;
        }
        for (const char* suffix : {"", "s", "d"}) {
            // Already in normal form with CR LF, so the round trip can be compared for equality.
            // The empty suffix covers the extended kind.
            String form = "object S: TSample\r\n  Value = " + String(c.text) + suffix + "\r\nend\r\n";
            EXPECT_EQ(BinaryToText(TextToBinary(form)), form);
        }
    }
    // In any letter case, with a sign.
    std::unique_ptr<TComponent> spelled(ReadFromBytes(TextToBinary("object S: TSample\n  Ratio = -inf\n  Scale = +Inf\nend")));
    // Letter case and an explicit plus sign make no difference to the value, whereas the minus
    // sign has to be kept.
    EXPECT_EQ(static_cast<TSample*>(spelled.get())->GetRatio(), -INFINITY);
    EXPECT_EQ(static_cast<TSample*>(spelled.get())->GetScale(), INFINITY);
}

TEST_F(RttiStreams, UnsignedValuesReadBackModuloTwoToThe32)
{
    struct Case {
        const char* text;   // as written by this or another writer
        Cardinal expected;
    };
    // Different spellings may mean the same 32 bits: -1, 4294967295 and $FFFFFFFF are one value
    // here, while 2147483647 is the largest that looks the same signed and unsigned.
    const Case cases[] = {
        {"-1", 0xFFFFFFFFu}, {"-2147483648", 0x80000000u}, {"2147483647", 0x7FFFFFFFu},
        {"4294967295", 0xFFFFFFFFu},   // 64-bit, as earlier streams of this system hold it
        {"$FFFFFFFF", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TComponent> read(ReadFromBytes(SampleStream((String("Code = ") + c.text).c_str())));
        auto* sample = static_cast<TSample*>(read.get());
        // Whatever the spelling was, the value written back is the signed one, so 4294967295 comes
        // out as -1.
        EXPECT_EQ(sample->GetCode(), c.expected) << c.text;
        // Written back in the smallest 32-bit form.
        EXPECT_NE(BinaryToText(WriteToBytes(sample)).find("Code = " + IntToStr(Integer(c.expected)) + "\r\n"),
                  String::npos) << c.text;
    }
    // Each is one step outside what is accepted: 4294967296 is two to the 32, and -2147483649 is
    // one below the smallest signed 32-bit number. They must not wrap around silently.
    for (const char* bad : {"4294967296", "-2147483649"})
        EXPECT_THROW(ReadFromBytes(SampleStream((String("Code = ") + bad).c_str())), EReadError) << bad;
}

TEST_F(RttiStreams, AnInheritedComponentMissingFromTheRootIsAnError)
{
    auto root = MakeRoot({"First"});
    // First exists in the root and Gone does not. The word inherited demands an existing
    // component, so the reader may not create Gone on its own.
    const String bytes = TextToBinary("inherited Root: TSampleRoot\n"
                                      "  inherited First: TSample\n  end\n"
                                      "  inherited Gone: TSample\n    Number = 3\n  end\n"
                                      "end");
    try {
        ReadFromBytes(bytes, root.get());
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Ancestor for 'Gone' not found");
    }
    // The failed read must not leave a half-made Gone among the children.
    EXPECT_EQ(ChildNames(root.get()), std::vector<String>{"First"});
}

// The children of a descendant as written: "Name" or "Name[position]".
String ChildPositions(const String& bytes)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TReader reader(&s);
    // The calls follow the layout of the stream: signature, prefix, class name, component name,
    // property list, then the list of children. Leaving one out would shift the meaning of what
    // comes after.
    reader.ReadSignature();
    TFilerFlags flags;
    Integer position = 0;
    reader.ReadPrefix(flags, position);
    reader.ReadStr();
    reader.ReadStr();
    auto skipProperties = [&] {
        // A property is a name followed by a value. EndOfList only looks at the end mark, so
        // ReadListEnd is still needed to step over it.
        while (!reader.EndOfList()) {
            reader.ReadStr();
            reader.SkipValue();
        }
        reader.ReadListEnd();
    };
    skipProperties();
    String result;
    while (!reader.EndOfList()) {
        reader.ReadPrefix(flags, position);
        // Passes over the class name; the component name comes next and goes into the result.
        reader.ReadStr();
        if (!result.empty()) result += ' ';
        result += reader.ReadStr();
        // The flag decides, not the number, because position can still hold the value of an
        // earlier child.
        if (flags.Contains(ffChildPos))
            result += '[' + IntToStr(position) + ']';
        skipProperties();
        reader.ReadListEnd();   // no children of their own
    }
    return result;
}

TEST_F(RttiStreams, DescendantsKeepTheOrderOfTheirChildren)
{
    // Positions as the other runtime writes them: on every added component and on
    // every inherited one that is not where its ancestor has it.
    struct Case {
        std::vector<const char*> order;
        const char* written;
    };
    // In the third case X at 1 pushes B to 2 and C to 3, so both carry positions while A does not.
    // In the fourth, B and A trade places and C, still at 2, is written without one.
    const Case cases[] = {
        {{"A", "B", "C", "X"}, "A B C X[3]"},
        {{"X", "A", "B", "C"}, "X[0] A[1] B[2] C[3]"},
        {{"A", "X", "B", "C", "Y"}, "A X[1] B[2] C[3] Y[4]"},
        {{"B", "A", "C"}, "B[0] A[1] C"},
        {{"B", "C", "A"}, "B[0] C[1] A[2]"},
        {{"C", "A", "B"}, "C[0] A[1] B[2]"},
    };
    auto ancestor = MakeRoot({"A", "B", "C"});
    for (const Case& c : cases) {
        auto descendant = MakeRoot({"A", "B", "C"});
        // A, B and C are there already; the loop adds just the new names of the case, X and Y.
        for (const char* name : c.order)
            if (!descendant->FindComponent(name))
                AddSample(descendant.get(), name);
        // Goes from the front to the back. Placing a component at index i moves only those behind
        // it, so the ones already placed stay where they are.
        for (size_t i = 0; i < c.order.size(); ++i)
            descendant->FindComponent(c.order[i])->SetComponentIndex(Integer(i));
        String bytes = WriteDescendantToBytes(descendant.get(), ancestor.get());
        EXPECT_EQ(ChildPositions(bytes), c.written);
        auto reread = MakeRoot({"A", "B", "C"});
        // The target again starts in the ancestor's order, so the positions in the stream alone
        // have to bring about the new one.
        ReadFromBytes(bytes, reread.get());
        EXPECT_EQ(ChildNames(reread.get()), std::vector<String>(c.order.begin(), c.order.end())) << c.written;
    }
}

// Kept outside the finder, which is a plain function and has no state of its own. Null means that
// there is no root to offer.
TComponent* gLaterRoot = nullptr;

TComponent* FindLaterRoot(const String& name)
{
    // The name is compared at the time of the call, so a root whose name has not been read yet is
    // not found.
    return gLaterRoot && SameText(name, gLaterRoot->GetName()) ? gLaterRoot : nullptr;
}

TEST_F(RttiStreams, ReferencesToARootMadeLaterAreSetOnceItCanBeFound)
{
    const String referring = TextToBinary("object Root: TSampleRoot\n"
                                          "  object First: TSample\n    Buddy = Later.Target\n  end\n"
                                          "  object Second: TSample\n    Buddy = Later.Owner\n  end\n"
                                          "  object Third: TSample\n    Buddy = Later.Nobody\n  end\n"
                                          "end");
    const String later = TextToBinary("object Later: TSampleRoot\n  object Target: TSample\n  end\nend");
    // Its references are still waiting when it is freed below. They have to be forgotten then, or
    // resolving them later would write into freed memory.
    std::unique_ptr<TComponent> gone(ReadFromBytes(referring));   // freed before it could be set
    std::unique_ptr<TComponent> root(ReadFromBytes(referring));
    // A root that cannot be found is no error: the property stays null and the reference keeps
    // waiting.
    EXPECT_EQ(Child(root.get(), "First")->GetBuddy(), nullptr);
    gone.reset();

    // Found once a finder knows the root: at the end of reading it...
    TSampleRoot laterRoot(nullptr);
    gLaterRoot = &laterRoot;
    // The later root still has no name at this point, so registering the finder resolves nothing
    // yet; reading it below gives it the name Later.
    RegisterFindGlobalComponentProc(&FindLaterRoot);
    ReadFromBytes(later, &laterRoot);
    EXPECT_EQ(Child(root.get(), "First")->GetBuddy(), laterRoot.FindComponent("Target"));
    EXPECT_EQ(Child(root.get(), "Second")->GetBuddy(), &laterRoot);
    // The root is found but has no component of that name, so this reference goes on waiting while
    // the other two are set.
    EXPECT_EQ(Child(root.get(), "Third")->GetBuddy(), nullptr);
    delete laterRoot.FindComponent("Target");
    EXPECT_EQ(Child(root.get(), "First")->GetBuddy(), nullptr);
    UnregisterFindGlobalComponentProc(&FindLaterRoot);

    // ...or when the finder that knows it registers.
    std::unique_ptr<TComponent> again(ReadFromBytes(referring));
    // Supplies the missing component before the finder is registered again, which then serves both
    // the new root and the older one still waiting.
    AddSample(&laterRoot, "Nobody");
    RegisterFindGlobalComponentProc(&FindLaterRoot);
    EXPECT_EQ(Child(again.get(), "Third")->GetBuddy(), laterRoot.FindComponent("Nobody"));
    EXPECT_EQ(Child(root.get(), "Third")->GetBuddy(), laterRoot.FindComponent("Nobody"));
    UnregisterFindGlobalComponentProc(&FindLaterRoot);
    // The root is a local object about to be destroyed, and the global pointer must not outlive
    // it.
    gLaterRoot = nullptr;
}

// Components as the designer copies them: each with its signature, then the list end.
String CopyComponents(TComponent* root, std::initializer_list<TComponent*> components)
{
    TMemoryStream s;
    TWriter writer(&s);
    // The components are written one by one rather than as a root, so the writer is told which
    // root they belong to before the first is written.
    writer.SetRoot(root);
    for (TComponent* c : components) {
        writer.WriteSignature();
        writer.WriteComponent(c);
    }
    // Marks the end of the sequence; without it the reader could not tell a finished copy from one
    // that was cut off.
    writer.WriteListEnd();
    return Bytes(s);
}

void PasteComponents(const String& bytes, TComponent* owner, std::vector<TComponent*>* pasted)
{
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Integer(bytes.size()));
    s.SetPosition(0);
    TReader reader(&s);
    // Adds to the list without clearing it, so a caller that counts the pasted components has to
    // empty it first.
    reader.ReadComponents(owner, nullptr, [&](TComponent* c) { pasted->push_back(c); });
}

TEST_F(RttiStreams, ReadComponentsPastesUnderUniqueNames)
{
    auto root = MakeRoot({"Memo1", "Memo2", "Edit"});
    // One reference stays inside the copied pair, Memo1 to Memo2, and one leads out of it, Memo2
    // to Edit. The two must be treated differently when pasting.
    Child(root.get(), "Memo1")->SetBuddy(root->FindComponent("Memo2"));
    Child(root.get(), "Memo2")->SetBuddy(root->FindComponent("Edit"));
    Child(root.get(), "Memo2")->SetNumber(7);
    const String copied = CopyComponents(root.get(), {root->FindComponent("Memo1"), root->FindComponent("Memo2")});

    // Into the same root: new names, references among the copies follow them, others
    // keep naming the root's components.
    std::vector<TComponent*> pasted;
    PasteComponents(copied, root.get(), &pasted);
    EXPECT_EQ(ChildNames(root.get()), (std::vector<String>{"Memo1", "Memo2", "Edit", "Memo3", "Memo4"}));
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0], root->FindComponent("Memo3"));
    EXPECT_EQ(Child(root.get(), "Memo3")->GetBuddy(), root->FindComponent("Memo4"));
    // Edit was not copied, so the name still means the component of the root, whereas the
    // reference to Memo2 above has turned into one to Memo4.
    EXPECT_EQ(Child(root.get(), "Memo4")->GetBuddy(), root->FindComponent("Edit"));
    EXPECT_EQ(Child(root.get(), "Memo4")->GetNumber(), 7);
    EXPECT_FALSE(Child(root.get(), "Memo4")->GetComponentState().Contains(csLoading));

    // Into another root the names stay.
    auto other = MakeRoot({});
    pasted.clear();
    PasteComponents(copied, other.get(), &pasted);
    // This root is empty, so no name is taken and none has to change.
    EXPECT_EQ(ChildNames(other.get()), (std::vector<String>{"Memo1", "Memo2"}));
    EXPECT_EQ(Child(other.get(), "Memo1")->GetBuddy(), other->FindComponent("Memo2"));

    // A damaged copy leaves nothing behind, not even the components read inside others.
    const String damaged = TextToBinary("object Panel: TSample\n  object Inner: TSample\n  end\nend") +
                           TextToBinary("object Broken: TBroken\nend") + String(1, '\0');
    // Panel and its child can be read before the unknown class of Broken stops the paste, so both
    // have to be taken back out of the owner.
    EXPECT_THROW(PasteComponents(damaged, other.get(), &pasted), EClassNotFound);
    EXPECT_EQ(ChildNames(other.get()), (std::vector<String>{"Memo1", "Memo2"}));
    pasted.clear();
    for (size_t cut = 0; cut < copied.size(); ++cut) {
        EXPECT_THROW(PasteComponents(copied.substr(0, cut), other.get(), &pasted), EFilerError) << "cut at " << cut;
        // Checked after each cut, since a component left over from one attempt would also change
        // the names in the next.
        EXPECT_EQ(ChildNames(other.get()), (std::vector<String>{"Memo1", "Memo2"})) << "cut at " << cut;
    }
    // The callback must not have been given a component from a failed paste, as the caller would
    // be left with a pointer to a freed object.
    EXPECT_TRUE(pasted.empty());

    // The names the reader offers.
    TMemoryStream empty;
    TReader reader(&empty);
    reader.SetOwner(root.get());
    EXPECT_EQ(reader.FindUniqueName("Free"), "Free");
    // The number at the end is replaced, not extended, and letter case is ignored: Memo1 to Memo4
    // are taken, so the next free one is 5. Edit has no number and starts with 1.
    EXPECT_EQ(reader.FindUniqueName("MEMO1"), "MEMO5");
    EXPECT_EQ(reader.FindUniqueName("Edit"), "Edit1");
}

} // namespace

namespace {

// Two defined values, the first a collection whose items are read property by property.
class TCellHolder : public TComponent {
    // Stores its two values through DefineProperties instead of publishing them, so reading and
    // writing are given by the functions passed there.
    TALO_CLASS(TCellHolder, TComponent)
public:
    explicit TCellHolder(TComponent* AOwner)
        : TComponent(AOwner), cells_(TSampleItem::StaticClass())
    {
    }
    TCollection cells_;
    Integer tail_ = 0;

protected:
    void DefineProperties(TFiler* Filer) override
    {
        Filer->DefineProperty(
            "Cells",
            [this](TReader* r) {
                // The tag in front of the collection is taken here, and ReadCollection then goes
                // on with the items. Both together have to end exactly where the next property
                // starts.
                r->CheckValue(vaCollection);
                r->ReadCollection(&cells_);
            },
            [this](TWriter* w) { w->WriteCollection(&cells_); }, cells_.GetCount() > 0);
        // The last argument says whether there is something to write; a tail of 0 is left out and
        // keeps its initial value when reading.
        Filer->DefineProperty(
            "Tail", [this](TReader* r) { tail_ = r->ReadInteger(); },
            [this](TWriter* w) { w->WriteInteger(tail_); }, tail_ != 0);
    }
};

} // namespace

TEST_F(RttiStreams, ADefinedCollectionIsFollowedByTheNextDefinedValue)
{
    TCellHolder holder(nullptr);
    static_cast<TSampleItem*>(holder.cells_.Add())->SetCaption("a");
    holder.tail_ = 7;
    TMemoryStream data;
    {
        TWriter writer(&data);
        // Writes just the defined values, with no component header before them and no list end
        // after them.
        writer.WriteDefinedProperties(&holder);
    }
    TCellHolder copy(nullptr);
    data.SetPosition(0);
    TReader reader(&data);
    // With no end mark to stop at, the loop goes by the position in the stream. A collection read
    // one byte short or too far would make the name Tail unreadable on the second round.
    while (data.GetPosition() < data.GetSize())
        reader.ReadProperty(&copy);
    ASSERT_EQ(copy.cells_.GetCount(), 1);
    EXPECT_EQ(static_cast<TSampleItem*>(copy.cells_.GetItem(0))->GetCaption(), "a");
    EXPECT_EQ(copy.tail_, 7);
}

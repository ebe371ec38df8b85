/*
 * Finds the numbers a stream can set on a component class and reads hand-made streams that each
 * set one of them to an awkward value. CollectNumbers walks a sample object for the paths,
 * WriteStream builds a one-property stream from a path and a value, and ReadStreamedNumbers reads
 * it into a live component, shows it and records either success or the exception's message.
 * CheckStreamedNumbers runs this over classes and fails where a word or an empty text is accepted
 * as a number.
 */
#include "platform/ui/testing/StreamedNumbers.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/core/Strings.h"
#include "platform/rtti/Collection.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/TestRobot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace plat::test {

namespace {

// Persistent parts nested deeper than this (a font's parts of a control's parts) hold no
// number a stream reaches that a shallower one does not.
constexpr Integer kMaxPartDepth = 2;

bool IsNumber(PPropInfo Prop)
{
    const TTypeKind kind = Prop->PropType->Kind;
    return Prop->IsWritable() && (kind == tkInteger || kind == tkInt64 || kind == tkFloat);
}

// The numbers of Object's class under Prefix, and those of its persistent parts.
void CollectNumbers(TObject* Object, const String& Prefix, Integer Depth, std::vector<StreamedNumber>& Numbers)
{
    for (PPropInfo prop : GetPropList(Object)) {
        if (IsNumber(prop)) {
            Numbers.push_back({Prefix + prop->Name, String(), prop->PropType->Kind == tkFloat});
            continue;
        }
        // Depth 0 is the component itself, so paths reach as far as "A.B.Number"; a part met at
        // depth 2 is not entered. This also ends the walk where parts refer back to each other.
        if (prop->PropType->Kind != tkClass || Depth >= kMaxPartDepth) continue;
        TObject* part = GetObjectProp(Object, prop);
        if (!part || dynamic_cast<TComponent*>(part)) continue;
        if (auto* collection = dynamic_cast<TCollection*>(part)) {
            // The item class's numbers, read from an item made for the purpose.
            if (!Prefix.empty()) continue;
            // The collection may be empty, so an item is added and freed again. Its "Width" under
            // "Columns" becomes the pair path "Columns", itemPath "Width".
            std::vector<StreamedNumber> itemNumbers;
            TCollectionItem* item = collection->Add();
            CollectNumbers(item, String(), Depth + 1, itemNumbers);
            delete item;
            for (const StreamedNumber& number : itemNumbers)
                Numbers.push_back({prop->Name, number.path, number.isFloat});
        } else if (dynamic_cast<TPersistent*>(part)) {
            CollectNumbers(part, Prefix + prop->Name + ".", Depth + 1, Numbers);
        }
    }
}

void WriteValue(TWriter& Writer, const StreamedValue& Value)
{
    switch (Value.kind) {
    case StreamedValue::Whole: Writer.WriteInteger(Value.whole); break;
    case StreamedValue::Real: Writer.WriteExtended(Value.real); break;
    case StreamedValue::Word:
        // An identifier cannot be empty, so the empty word goes out as an empty string value.
        if (Value.word.empty())
            Writer.WriteString(Value.word);
        else
            Writer.WriteIdent(Value.word);
        break;
    }
}

// A stream of a component of Cls with only Number set to Value.
void WriteStream(TStream& Stream, TClass Cls, const StreamedNumber& Number, const StreamedValue& Value)
{
    // The order is that of a binary component stream: signature, class name, component name (empty
    // here), then the property name followed by its value. Of the two list ends that close the
    // function, the first finishes the properties and the second the child components, of which
    // there are none.
    TWriter writer(&Stream);
    writer.WriteSignature();
    writer.WriteStr(Cls->Name);
    writer.WriteStr(String());
    writer.WriteStr(Number.path);
    if (Number.itemPath.empty()) {
        WriteValue(writer, Value);
    } else {
        // A collection value holds one list per item; the first list end closes the item, the
        // second the collection.
        writer.WriteValue(vaCollection);
        writer.WriteListBegin();
        writer.WriteStr(Number.itemPath);
        WriteValue(writer, Value);
        writer.WriteListEnd();
        writer.WriteListEnd();
    }
    writer.WriteListEnd();
    writer.WriteListEnd();
}

// Places the component where it is drawn: a form shown, a control on the host.
void Show(TComponent* Component, TForm* Host)
{
    // Forms are tested first because a form is a control too and would otherwise be placed on
    // Host.
    if (auto* form = dynamic_cast<TCustomForm*>(Component)) {
        form->Show();
    } else if (auto* control = dynamic_cast<TControl*>(Component)) {
        control->SetParent(Host);
        control->SetVisible(true);
    }
    RunUntilIdle();
}

}  // namespace

String StreamedValue::Shown() const
{
    switch (kind) {
    case Whole: return IntToStr(whole);
    case Real: return std::isnan(real) ? String("NaN") : std::isinf(real) ? String(real < 0 ? "-INF" : "INF")
                                                                         : FloatToStr(Extended(real));
    case Word: return word.empty() ? String("''") : word;
    }
    return String();
}

const std::vector<StreamedValue>& StreamedValues(bool Float)
{
    auto whole = [](Int64 v) { return StreamedValue{StreamedValue::Whole, v, 0, String()}; };
    auto real = [](long double v) { return StreamedValue{StreamedValue::Real, 0, v, String()}; };
    auto word = [](const char* w) { return StreamedValue{StreamedValue::Word, 0, 0, w}; };
    static const std::vector<StreamedValue> wholes{
        whole(std::numeric_limits<Integer>::min()), whole(std::numeric_limits<Integer>::max()), whole(-1),
        whole(0), word("lots"), word("")};
    // The float list opens with the same four whole numbers, so a float property is also read from
    // an integer value.
    static const std::vector<StreamedValue> reals{
        whole(std::numeric_limits<Integer>::min()), whole(std::numeric_limits<Integer>::max()), whole(-1),
        whole(0), real(1e308L), real(-1e308L), real(std::numeric_limits<long double>::quiet_NaN()),
        real(std::numeric_limits<long double>::infinity()), real(-std::numeric_limits<long double>::infinity()),
        word("lots"), word("")};
    return Float ? reals : wholes;
}

String StreamedNumber::Shown() const { return itemPath.empty() ? path : path + "[0]." + itemPath; }

std::vector<StreamedNumber> StreamedNumbersOf(TClass Cls)
{
    std::vector<StreamedNumber> numbers;
    TForm host(Application);
    // Declared after host so that it is freed first; the host, which owns it, would otherwise free
    // it before the unique_ptr does.
    std::unique_ptr<TObject> sample(CreateObject(Cls, &host));
    // Some parts are there only for a control on a form.
    auto* control = dynamic_cast<TControl*>(sample.get());
    if (control && !dynamic_cast<TCustomForm*>(control)) control->SetParent(&host);
    CollectNumbers(sample.get(), String(), 0, numbers);
    return numbers;
}

String StreamedRead::Shown() const
{
    return number.Shown() + "=" + value.Shown() + (error.empty() ? String(" taken") : ": " + error);
}

std::vector<StreamedRead> ReadStreamedNumbers(TClass Cls) { return ReadStreamedNumbers(Cls, StreamedNumbersOf(Cls)); }

std::vector<StreamedRead> ReadStreamedNumbers(TClass Cls, const std::vector<StreamedNumber>& Numbers)
{
    std::vector<StreamedRead> reads;
    TForm host(Application);
    host.SetBounds(20, 20, 400, 300);
    host.Show();
    for (const StreamedNumber& number : Numbers) {
        // One component takes every value of the number in turn, each read on top of the
        // last, and is laid out again at the end.
        const Cardinal handle = HandleOf(CreateObject(Cls, &host));
        for (const StreamedValue& value : StreamedValues(number.isFloat)) {
            // Looked up anew for each value because a read or a showing may have freed the
            // component, which a plain pointer could not tell. The values left for this number are
            // then dropped.
            auto* component = dynamic_cast<TComponent*>(ObjectOf(handle));
            if (!component) break;
            TMemoryStream stream;
            WriteStream(stream, Cls, number, value);
            stream.SetPosition(0);
            StreamedRead read{number, value, String()};
            try {
                // A value refused leaves the component as it was: only one taken is shown.
                ReadComponent(&stream, component);
                Show(component, &host);
            } catch (const Exception& e) {
                // An empty error means the value was taken, so an exception without a message is
                // recorded by its class name.
                read.error = e.Message().empty() ? String(e.ClassName()) : e.Message();
            }
            reads.push_back(read);
        }
        // The new size makes the host lay out its controls while the component holds the last
        // values; the old size is put back below for the next number.
        host.SetBounds(20, 20, 440, 330);
        RunUntilIdle();
        // A component may have freed itself on the way (a form closing).
        delete ObjectOf(handle);
        host.SetBounds(20, 20, 400, 300);
    }
    return reads;
}

void CheckStreamedNumbers(const std::vector<TClass>& Classes, const std::vector<DefinedNumber>& Defined)
{
    for (TClass cls : Classes) {
        SCOPED_TRACE(cls->Name);
        std::vector<StreamedNumber> numbers = StreamedNumbersOf(cls);
        for (const DefinedNumber& defined : Defined)
            if (cls->InheritsFrom(defined.Owner)) numbers.push_back(defined.number);
        for (const StreamedRead& read : ReadStreamedNumbers(cls, numbers)) {
            // Whole and real values carry no expectation, since a component may refuse or take
            // them; getting through the read is their test.
            if (read.value.kind == StreamedValue::Word) {
                EXPECT_FALSE(read.error.empty()) << read.Shown();
            }
        }
    }
}

std::vector<TClass> StreamedClasses(const std::function<bool(TClass)>& Of)
{
    const std::vector<TClass> registered = GetRegisteredClasses();
    std::vector<TClass> classes;
    for (TClass cls : registered) {
        if (!cls->Factory || !cls->InheritsFrom(TComponent::StaticClass()) || !Of(cls)) continue;
        // The search covers the whole registry, including classes turned down by Of. If B derives
        // from A and both are registered, A is left out even when Of refuses B.
        const bool derived = std::any_of(registered.begin(), registered.end(),
                                         [cls](TClass other) { return other != cls && other->InheritsFrom(cls); });
        if (!derived) classes.push_back(cls);
    }
    return classes;
}

}  // namespace plat::test

// Published numbers read from component streams. Every integer and float property a
// stream can set on a class (its own, those of its persistent parts such as Font or
// Constraints, and those of the items of its collections) is read with each number a
// damaged or hostile stream can hold there; the component is then laid out, painted and
// freed. What a value may do is end in one of the framework's exceptions or be held to
// what the component can use; anything worse (a sanitizer report, an abort, a hang, an
// allocation the value cannot use) ends the test program.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <functional>
#include <vector>

namespace plat::test {

// A value a stream holds where a number is read.
struct StreamedValue {
    enum Kind { Whole, Real, Word } kind = Whole;
    Int64 whole = 0;
    long double real = 0;
    String word;   // an identifier, or (empty) an empty text
    String Shown() const;
};

// The values a stream is read with: the ends of the 32-bit range, -1 and 0; where a float
// is read also 1e308, -1e308, NaN and both infinities; a word and an empty text.
const std::vector<StreamedValue>& StreamedValues(bool Float);

// A path a stream names a published number by: "Width", "Font.Size", or the property of
// an item of a collection ("Columns" with ItemPath "Width").
struct StreamedNumber {
    String path;
    String itemPath;   // empty unless path names a collection
    bool isFloat = false;
    String Shown() const;
};

// The published numbers of a component class as a stream can name them.
std::vector<StreamedNumber> StreamedNumbersOf(TClass Cls);

// One number read with one value, and the message of the framework's exception the
// read ended in (empty when the component took the value).
struct StreamedRead {
    StreamedNumber number;
    StreamedValue value;
    String error;
    String Shown() const;
};

// Reads each of Numbers (of Cls: its published ones, say, and those its DefineProperties
// reads) with each streamed value in turn into one new component of the class for the
// number (owned by a shown form), places a control on that form (a form is shown
// itself), lets it lay out and paint after each value, and frees it.
std::vector<StreamedRead> ReadStreamedNumbers(TClass Cls, const std::vector<StreamedNumber>& Numbers);
// The same for every published number of Cls.
std::vector<StreamedRead> ReadStreamedNumbers(TClass Cls);

// A number a class's DefineProperties reads (not published), for the classes inheriting
// from Owner.
struct DefinedNumber {
    TClass Owner;
    StreamedNumber number;
};

// Reads every published number of each class (and the defined numbers of its ancestry)
// with each streamed value, expecting a word or an empty text where a number goes to be
// refused.
void CheckStreamedNumbers(const std::vector<TClass>& Classes, const std::vector<DefinedNumber>& Defined = {});

// The registered component classes, among those Of takes, that can be made and that no
// other registered class derives from: their numbers hold those of their ancestors.
std::vector<TClass> StreamedClasses(const std::function<bool(TClass)>& Of);

}  // namespace plat::test

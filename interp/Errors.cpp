/*
 * Turns error codes into message texts and raises them as EPasInterpreterError. The raising
 * helpers hand code, position and names to the constructor, which looks the text up in kErrors and
 * formats it. Locate can later add unit and line, building the final message from PlainMessage,
 * the text without a location. A position of -1 stays open until then.
 */
#include "interp/Errors.h"

#include "interp/Tokenizer.h"

namespace {

struct ErrorEntry {
    Integer code;
    const char* text;
};

// The texts are kept exactly as scripts and report templates have always seen them.
constexpr ErrorEntry kErrors[] = {
    {0, "Ok"},
    {1, "Unknown error"},
    {2, "Internal interpreter error: %s"},
    {3, "User break"},
    {4, "Re-raising an exception only allowed in exception handler"},
    {5, "Error in unit '%s' on line %d : %s"},
    {6, "External error in unit '%s' on line %d : %s"},
    {7, "Access denied to '%s'"},
    {8, "Expression is too complex - overflow"},
    {31, "Record '%s' not defined"},
    {52, "Stack overflow"},
    {53, "Type mistmatch"},
    {55, "Function 'main' undefined"},
    {56, "Unit '%s' not found"},
    {57, "Event '%s' not registered"},
    {58, "Dfm '%s' not found"},
    {101, "Error in remark"},
    {103, "%s expected but %s found"},
    {104, "Undeclared Identifier '%s'"},
    {105, "Type of expression must be boolean"},
    {106, "Class type required"},
    {107, " not allowed before else"},
    {108, "Type of expression must be integer"},
    {109, "Record, object or class type required"},
    {110, "Missing operator or semicolon"},
    {111, "Identifier redeclared: '%s'"},
    {171, "Array index out of bounds"},
    {172, "Too many array bounds"},
    {173, "Not enough array bounds"},
    {174, "Invalid array dimension"},
    {175, "Invalid array range"},
    {176, "Array type required"},
    {181, "Too many actual parameters"},
    {182, "Not enough parameters"},
    {183, "Incompatible types: '%s' and '%s'"},
    {184, "Error loading library '%s'"},
    {185, "Invalid type of argument in call to function '%s'"},
    {186, "Invalid type of result in call to function '%s'"},
    {187, "Can't get proc address for function '%s'"},
    {188, "Invalid type of argument in call to function '%s'"},
    {189, "Invalid type of result in call to function '%s'"},
    {190, "Invalid call convention for function '%s'"},
    {201, "Calling '%s' failed: '%s'"},
    {301, "Expression"},
    {302, "Identifier"},
    {303, "Declaration"},
    {304, "End of File"},
    {305, "Class declaration"},
    {401, "Implementation of unit not found"},
};

String BuildMessage(Integer code, const String& name1, const String& name2)
{
    const String text = ErrorText(code);
    try {
        // Names fill the placeholders in order: code 104 with the name X gives "Undeclared
        // Identifier 'X'".
        return Format(text, {name1, name2});
    } catch (const EConvertError&) {
        return text;   // the two line-number texts take a number, not names
    }
}

} // namespace

String ErrorText(Integer Code)
{
    // The codes have gaps, so the table is searched by code rather than indexed.
    for (const ErrorEntry& e : kErrors)
        if (e.code == Code)
            return e.text;
    return String();
}

// The base class is built first, so Message() already holds the formatted text when PlainMessage
// copies it.
EPasInterpreterError::EPasInterpreterError(Integer Code, Integer Position, const String& Name1,
                                           const String& Name2)
    : Exception(BuildMessage(Code, Name1, Name2))
    , Code(Code)
    , Position(Position)
    , Name1(Name1)
    , Name2(Name2)
    , PlainMessage(Message())
{
}

void EPasInterpreterError::Assign(const Exception& E)
{
    SetMessage(E.Message());
    // From an exception of another class only the message is taken over; Code, the names and
    // PlainMessage keep what they held.
    if (const auto* other = dynamic_cast<const EPasInterpreterError*>(&E)) {
        Code = other->Code;
        Position = other->Position;
        Name1 = other->Name1;
        Name2 = other->Name2;
        PlainMessage = other->PlainMessage;
    }
}

void EPasInterpreterError::Clear()
{
    // PlainMessage is kept because Locate formats from it; until that happens, Message may still
    // show the old location.
    Located = false;
    Name1.clear();
    Name2.clear();
    Position = -1;
    Line = -1;
    UnitName.clear();
}

void EPasInterpreterError::Locate(Integer CurrentPosition, const String& RunningUnit,
                                  const String& UnitSource, Integer LineOffset)
{
    // The first successful call wins: later calls leave its unit and line in the message and add
    // no second prefix.
    if (Located)
        return;
    if (Position == -1)
        Position = CurrentPosition;
    if (UnitName.empty())
        UnitName = RunningUnit;
    // Without a unit name Located stays false, so a later call can still supply one; the position
    // filled in above is kept for it.
    if (UnitName.empty())
        return;
    Line = LineOfPosition(UnitSource, Position) + LineOffset + 1;
    // Line goes in as a number because text 5 has a %d for it, which BuildMessage cannot fill from
    // names.
    SetMessage(Format(ErrorText(5), {UnitName, Line, PlainMessage}));
    Located = true;
}

void PasInterpreterError(Integer Code, Integer Position)
{
    throw EPasInterpreterError(Code, Position);
}

void PasInterpreterErrorN(Integer Code, Integer Position, const String& Name1)
{
    throw EPasInterpreterError(Code, Position, Name1);
}

void PasInterpreterErrorN2(Integer Code, Integer Position, const String& Name1, const String& Name2)
{
    throw EPasInterpreterError(Code, Position, Name1, Name2);
}

void NotImplemented(const String& Name)
{
    throw EPasInterpreterError(2, -1, Name + " not implemented");
}

void PasTooManyParameters(const String& Routine, Integer Position)
{
    // The 33 is plain text that follows no constant, so it has to be edited by hand if the limit
    // changes.
    throw EPasInterpreterError(2, Position, "'" + Routine + "' declares more than 33 parameters");
}

void PasTooManyUnits(const String& Unit, Integer Position)
{
    throw EPasInterpreterError(2, Position, "unit '" + Unit + "' uses more than 33 units");
}

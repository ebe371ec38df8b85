// The one exception class of the interpreter: a code from a fixed table of messages, the
// source offset and up to two names; once located it also carries the unit and line.
#pragma once

#include "platform/core/Exceptions.h"

class EPasInterpreterError : public Exception {
    TALO_EXCEPTION_CLASS(EPasInterpreterError, Exception)
public:
    // Message and PlainMessage: the table text of Code formatted with Name1 and Name2.
    EPasInterpreterError(Integer Code, Integer Position, const String& Name1 = String(),
                         const String& Name2 = String());

    // Copies E's message; from another EPasInterpreterError also Code, Position, the names
    // and PlainMessage (not UnitName, Line or Located).
    void Assign(const Exception& E);
    // Forgets the location and the names (Code and the messages stay), so that the next
    // Locate computes them anew.
    void Clear();
    // Adds unit and line once: a Position of -1 becomes CurrentPosition, an empty
    // UnitName becomes RunningUnit; with a unit name, Line is the 1-based line of
    // Position in UnitSource (plus LineOffset) and Message becomes
    // "Error in unit '<unit>' on line <line> : <plain message>".
    void Locate(Integer CurrentPosition, const String& RunningUnit, const String& UnitSource,
                Integer LineOffset = 0);

    bool Located = false;
    Integer Code;
    Integer Position;   // 0-based offset in the unit's source; -1 when not known yet
    String Name1;
    String Name2;
    String UnitName;
    Integer Line = 0;
    String PlainMessage;
};

// The message text of an error code, with its Format placeholders; "" for unknown codes.
String ErrorText(Integer Code);

// Raise a new error; Position -1 stands for the current token's position.
[[noreturn]] void PasInterpreterError(Integer Code, Integer Position);
[[noreturn]] void PasInterpreterErrorN(Integer Code, Integer Position, const String& Name1);
[[noreturn]] void PasInterpreterErrorN2(Integer Code, Integer Position, const String& Name1,
                                        const String& Name2);
// Error 2 "Internal interpreter error: <Name> not implemented", for registered members a
// script unit does not support.
[[noreturn]] void NotImplemented(const String& Name);
// Error 2 for a routine with more parameters, or a unit using more units, than the
// interpreter's tables hold (33).
[[noreturn]] void PasTooManyParameters(const String& Routine, Integer Position);
[[noreturn]] void PasTooManyUnits(const String& Unit, Integer Position);

// How a procedure looks in each script language and which parameter list each kind of
// report event has: the templates, stored as named report resources, and the operations
// on a script's lines built on them (list the handlers that fit an event, find one by
// name, add an empty one, write an empty script). Line indexes are 0-based.
#pragma once

#include "platform/core/Types.h"

class TStrings;
struct TTypeInfo;

// Adds (or replaces) the language templates and the event parameter lists in the report
// resources.
void AddCodeTemplates();
// One value of a language's template: "proc", "begin", "end", "lastend", "openquote",
// "closequote" or "headend" (what ends a procedure heading); empty for an unknown
// language or key.
String GetCodeTemplate(const String& Language, const String& Key);
// The parameter list of a handler of the event type (by the type's name) in a language;
// empty for an event type without one.
String GetEventParams(const TTypeInfo* EventType, const String& Language);
// The names of the procedures whose heading fits the event type.
void GetEventHandlers(TStrings* Lines, const String& Language, const TTypeInfo* EventType, TStrings* List);
// The index of the heading of procedure Name; -1 when there is none.
Integer FindEventHandler(TStrings* Lines, const String& Language, const String& Name);
// Inserts an empty handler before the script's main block (at the end in languages
// without one) and returns the 1-based number of its empty body line; -1, with the
// lines unchanged, when the main block cannot be found.
Integer AddEventHandler(TStrings* Lines, const String& Language, const TTypeInfo* EventType, const String& Name);
// Replaces List by the empty script of the language.
void CreateEmptyScript(TStrings* List, const String& Language);

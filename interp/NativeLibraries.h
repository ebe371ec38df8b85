// The routines of libraries that scripts may call ("external" declarations and the
// library routines of the script units). The platform loads no dynamic libraries: each
// library name and exported name a script may use is mapped here to a platform function,
// and a library is "loaded" by finding it in this table.
#pragma once

#include "platform/core/Types.h"

#include <cstdint>
#include <vector>

// A library routine: its arguments as machine words (16- and 32-bit integers, Booleans
// as -1 or 0, pointers to the characters of texts, and for by-reference parameters the
// address of a 32-bit integer that the routine may change), its result as a machine word.
using TPasDllRoutine = intptr_t (*)(const intptr_t* Args, Integer Count);

// Maps DllName's export FunctionName to Routine (replacing an earlier mapping), with the
// type codes of the routine's own parameters and result (varEmpty: no result): a script's
// declaration is called only when it passes the same kinds of machine words. Library
// names compare ignoring case, with ".dll" understood when left out; exported names are
// case-sensitive.
void RegisterDllRoutine(const String& DllName, const String& FunctionName, TPasDllRoutine Routine,
                        std::vector<Word> ParamTypes, Word ResultType);
// The handle of a library of the table (what loading it gives); 0 when there is none.
Cardinal FindDllModule(const String& DllName);
// The routine a library exports under FunctionName; nullptr when there is none.
TPasDllRoutine FindDllRoutine(Cardinal Module, const String& FunctionName);

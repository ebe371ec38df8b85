// The argument block through which every native routine of the registry receives its
// target (Obj), its arguments (Values, Count) and hands back by-reference arguments.
#pragma once

#include "interp/Values.h"
#include "platform/core/Format.h"

#include <array>
#include <memory>
#include <vector>

using TNameArray = std::array<String, PasMaxItems>;
using TValueArray = std::array<Variant, PasMaxItems>;
using TPasParamTypes = std::array<Word, PasMaxItems>;

class TPasInterpreterArgs {
public:
    TPasInterpreterArgs();
    ~TPasInterpreterArgs();
    TPasInterpreterArgs(const TPasInterpreterArgs&) = delete;
    TPasInterpreterArgs& operator=(const TPasInterpreterArgs&) = delete;

    // Count 0, no target, the flags but WantsResult and InAssignment cleared.
    void Clear();
    // Appends an argument; error 181 when the block already holds PasMaxItems.
    void Add(const Variant& Value, const String& VarName = String());
    // Makes Value the target of a qualified name: an object (a freed one leaves no
    // target), a class, a record, an interface or an automation object (ObjType varDispatch;
    // these three kept alive in ObjHolder). Other values leave no target.
    void SetTarget(const Variant& Value);
    bool HasTarget() const { return Obj != nullptr || ObjClass != nullptr || ObjType == varDispatch; }

    // Checks the argument count against a routine's declaration before it is called:
    // error 181 for more arguments, 182 for fewer (ParamCount -1 accepts any number and
    // copies nothing). Copies the parameter types into ParamTypes and sets HasVarArgs
    // when an argument written as a variable meets a by-reference parameter.
    void CheckArgs(Integer ParamCount, const TPasParamTypes& Types);

    // Converts argument Index (an interpreter array of one dimension or a Variant array)
    // into a list for Format: integers (types 2, 3), floats (5, 6) and Booleans stay
    // what they are, every other element is passed as its Variant. Error 181 beyond
    // PasMaxItems elements.
    void OpenArray(Integer Index);
    const TVarRec* OpenArrayEntries() const { return openArray_.data(); }
    Integer OpenArrayCount = 0;

    TNameArray VarNames;          // per argument: the variable written as it, else ""
    bool HasVarArgs = false;      // some by-reference parameter met a variable
    String Identifier;            // the name being called
    Integer Count = 0;
    TPasParamTypes ParamTypes{};  // the callee's parameter types
    TValueArray Values;
    bool WantsResult = false;     // the caller uses the result
    bool InAssignment = false;    // the value is the source of an assignment
    // The target of a qualified name (X in X.Name): an object, a record holder, an
    // interface's object or a registry item (Obj), a class (ObjClass), or an automation
    // object (ObjHolder only); ObjType is the kind's code.
    TObject* Obj = nullptr;
    TClass ObjClass = nullptr;
    TVarType ObjType = 0;
    Variant ObjHolder;            // keeps the target value alive
    bool Indexed = false;         // the name was followed by "["
    bool IndexConsumed = false;   // the routine used the index list itself

private:
    std::unique_ptr<TValueArray> openArrayValues_;
    std::vector<TVarRec> openArray_;
};

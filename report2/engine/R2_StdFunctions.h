// The standard function library of report expressions: text, number and date
// functions, Chinese number words and capital money texts, property look-up on the
// application's components and three dialogs. Registered at the engine's start-up.
#pragma once

#include "report2/objects/R2_Common.h"

class TR2FunctionLibrary : public TR2CustomFunctionLibrary {
    TALO_CLASS(TR2FunctionLibrary, TR2CustomFunctionLibrary)
};

class TR2StdFunctionLibrary : public TR2FunctionLibrary {
    TALO_CLASS(TR2StdFunctionLibrary, TR2FunctionLibrary)
public:
    // The function names (a name's index is its number) and the descriptions.
    TR2StdFunctionLibrary();

protected:
    // Evaluates the arguments the function uses, from the last to the first, then
    // computes it. A function that yields nothing gives the empty text.
    void DoFunction(Integer FNo, TR2Parser* Parser, Variant& Result, std::vector<Variant>& Params) override;
};

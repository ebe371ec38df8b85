// TscSysFunctions: the registration module every script gets first. It declares the
// basic type names, True, False, nil and Null, the string and array index objects the
// builder resolves indexes to, the two variables that describe the last caught
// exception, the Variant type codes, and the built-in functions in six categories
// (ctString, ctDate, ctConv, ctFormat, ctMath, ctOther).
#pragma once

#include "script/Script.h"

class TscSysFunctions : public TscRTTIModule {
    TALO_CLASS(TscSysFunctions, TscRTTIModule)
public:
    explicit TscSysFunctions(TscScript* script);
};

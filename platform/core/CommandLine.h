// The program's command line, as the operating system started it.
#pragma once

#include "platform/core/Types.h"

// The number of arguments after the program's name.
Integer ParamCount();
// Argument index (1 .. ParamCount) as code page 936 text; 0 is the program's full path;
// any other index gives the empty text.
String ParamStr(Integer index);

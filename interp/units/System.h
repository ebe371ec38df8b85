// The script unit System: the members of the root classes, the Variant, string, maths
// and script-array routines, and the Variant type-code constants (unit "cSystem").
#pragma once

class TPasInterpreterAdapter;

void RegisterSystemAdapter(TPasInterpreterAdapter& Adapter);

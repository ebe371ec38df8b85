// The routine groups of the script unit SysUtils, each registering its routines in the
// unit's order (this folder's own header).
#pragma once

#include "interp/units/UnitSupport.h"

namespace pasunit {

void RegisterSysUtilsStrings(TUnitRegistrar& R);      // AllocMem .. LoadStr
void RegisterSysUtilsFiles(TUnitRegistrar& R);        // FileOpen .. RemoveDir
void RegisterSysUtilsBuffers(TUnitRegistrar& R);      // StrLen .. StrDispose
void RegisterSysUtilsFormatting(TUnitRegistrar& R);   // Format .. GetFormatSettings
void RegisterSysUtilsMultiByte(TUnitRegistrar& R);    // ByteType .. AnsiStrScan
// The record type TSearchRec (the platform's search record).
void RegisterSearchRec(TPasInterpreterAdapter& Adapter);

} // namespace pasunit

// The script unit SysUtils: the exception classes with Exception's constructors and
// members, and the runtime routines for texts, character buffers, files and folders,
// searches, formatting, numbers, dates, the locale, errors and double-byte text.
#pragma once

class TPasInterpreterAdapter;

void RegisterSysUtilsAdapter(TPasInterpreterAdapter& Adapter);

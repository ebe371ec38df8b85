// The script unit StdCtrls: the standard controls (labels, edits, memos, combo and list
// boxes, buttons, check and radio buttons, scroll bars, group boxes, static texts), the
// constants of their enumerations, and script handlers for owner-drawn items and
// scrolling. The event bridge lives in the unit's source.
#pragma once

class TPasInterpreterAdapter;

void RegisterStdCtrlsAdapter(TPasInterpreterAdapter& Adapter);

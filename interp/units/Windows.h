// The script unit Windows: the point and rectangle records with Point, Rect and Bounds,
// the message box of the system library, and the message-box and virtual-key constants.
#pragma once

class TPasInterpreterAdapter;

void RegisterWindowsAdapter(TPasInterpreterAdapter& Adapter);

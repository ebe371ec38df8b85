// The script unit Controls: the base control classes with their members, the control
// routines, the image lists, the constants, and script handlers for the mouse,
// keyboard and drag events. The event bridge and the class scripts name custom
// controls by for drawing live in the unit's source.
#pragma once

class TPasInterpreterAdapter;

void RegisterControlsAdapter(TPasInterpreterAdapter& Adapter);

// The script unit Forms: scrolling controls and their scroll bars, the scroll box,
// forms, data modules, the screen and the application, the form routines and
// constants, and script handlers for closing forms and for the application's idle time
// and exceptions. The event bridge lives in the unit's source.
#pragma once

class TPasInterpreterAdapter;

void RegisterFormsAdapter(TPasInterpreterAdapter& Adapter);

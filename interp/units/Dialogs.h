// The script unit Dialogs: the common dialogs (files, colour, font, printing, find and
// replace), the message and input routines, and the constants of their options,
// message types, buttons and modal results.
#pragma once

class TPasInterpreterAdapter;

void RegisterDialogsAdapter(TPasInterpreterAdapter& Adapter);

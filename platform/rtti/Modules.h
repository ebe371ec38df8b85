// Start-up and shut-down of the libraries. Every library has one Initialize<Library>()
// and Finalize<Library>() (global functions, both in one source file of the library,
// which calls talo_module(<target> <Library>) in its CMakeLists.txt). StartModules runs
// the Initialize functions of the libraries linked into the program in the system's
// start-up order; StopModules runs their Finalize functions in reverse order.
//
// The order: Rtti, Gfx, Devices, Ui, StdCtrls, Data (the platform, each library after the
// ones it links), then Script, ScriptModules, Report, Barcode, Designer, Interp, Report2,
// Grid, GridControl, DbGrid, Controls, RemoteDb, App.
// No work happens in static constructors: registration of classes, cursors, sounds and
// the like is done by these functions.
#pragma once

#include <vector>

namespace plat {

// Runs every linked library's Initialize once (later calls do nothing until StopModules).
void StartModules();
// Runs the Finalize functions of the started libraries, last started first.
void StopModules();
// True between StartModules and StopModules.
bool ModulesStarted();
// The libraries started, in the order they started ("Rtti", "Gfx" ...).
std::vector<const char*> StartedModules();

} // namespace plat

// This library's start-up: the classes of the object model join the class registry.
void InitializeRtti();
void FinalizeRtti();

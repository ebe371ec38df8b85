// Start-up and shut-down of the script engine library: the four built-in languages join
// the language registry, the script component joins the class registry, and the list of
// registration module classes opens.
#pragma once

void InitializeScript();
void FinalizeScript();

// Start-up of the interpreter library: the six custom Variant kinds, in the order record,
// object, class, pointer, set, array, then the global adapter, and the program's
// published members. The platform offers no OLE, so there is nothing to initialise for
// automation. The script units register into the global adapter later, at the second
// report engine's start-up.
#include "interp/Adapter.h"
#include "interp/Program.h"

void InitializeInterp()
{
    CreatePasVariantTypes();
    CreatePasInterpreterGlobalAdapter();
    PublishPasInterpreterProgram();
}

void FinalizeInterp()
{
    FreePasInterpreterGlobalAdapter();
    FreePasVariantTypes();
}

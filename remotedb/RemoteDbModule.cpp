// Start-up and shut-down of the remote database library: the socket layer starts the
// socket library once for the process, and its components publish their properties.
#include "platform/rtti/TypInfo.h"
#include "remotedb/NxSocket.h"
#include "remotedb/NxString.h"

void InitializeRemoteDb()
{
    plat::Published<TNxComponent>().Property("ReleaseDate", &TNxComponent::GetReleaseDate,
                                             &TNxComponent::SetReleaseDate);
    NxStartup();
}

void FinalizeRemoteDb() { NxCleanup(); }

// The base of a report preview panel: the declared type of a report's Preview. The
// preview itself is not part of this system.
#pragma once

#include "platform/stdctrls/ExtCtrls.h"

class TR2CustomPreview : public TPanel {
    TALO_CLASS(TR2CustomPreview, TPanel)
public:
    explicit TR2CustomPreview(TComponent* AOwner) : TPanel(AOwner) {}
};

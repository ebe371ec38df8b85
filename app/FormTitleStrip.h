// The title strip of the till's borderless dialogs: a coloured bar across the top with
// the dialog's title on the left and a close picture on the right.
#pragma once

#include "platform/rtti/Event.h"

class TWinControl;
class TComponent;
class TUiPanel;
class TUiLabel;
class TImage;

struct TFormTitleStrip {
    TUiPanel* Panel;
    TUiLabel* Title;
    TImage* Close;
};

// Makes the strip (aligned to the top of parent, owned by owner); a click on the close
// picture runs onClose.
TFormTitleStrip MakeFormTitleStrip(TComponent* owner, TWinControl* parent, const TNotifyEvent& onClose);

// Gives a dialog's own close image the strip's close picture (a white cross on the strip's
// colour), centred in the image.
void SetClosePicture(TImage* image);

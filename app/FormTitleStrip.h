// The look of the till's borderless dialogs: the title strip (a coloured bar across the
// top with the dialog's title on the left and a close picture on the right) and the edge
// that shows where a dialog ends.
#pragma once

#include "platform/core/Types.h"
#include "platform/gfx/Colors.h"
#include "platform/rtti/Event.h"

class TCustomForm;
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

// Gives a dialog's own strip image (placed and sized first) the strip's picture: the
// strip's colour shading to a lighter blue towards the right.
void SetStripPicture(TImage* image);
// The strip's colour, for pictures drawn on it.
TColor StripColor();

// The width of that edge: children that reach the dialog's sides keep inside it.
inline constexpr Integer DialogEdgeWidth = 2;

// Paints a dark frame, in the strip's colour, round the inside of a borderless dialog:
// a white dialog over the white sale screen (or over another white dialog) shows where
// it ends.
void SetDialogEdge(TCustomForm* form);

/*
 * Draws the common look of the borderless dialogs in code, without picture files.
 * MakeFormTitleStrip builds a whole strip for a parent, while SetClosePicture and SetStripPicture
 * paint images a dialog already has; the close picture is the same in both cases. SetDialogEdge
 * works by taking over the form's OnPaint.
 */
#include "app/FormTitleStrip.h"

#include "controls/UiLabel.h"
#include "controls/UiPanel.h"
#include "platform/gfx/Colors.h"
#include "platform/ui/Forms.h"
#include "platform/stdctrls/ExtCtrls.h"

namespace {

constexpr Integer kStripHeight = 32;
constexpr Integer kCloseSize = 20;
const TColor kStripColor = TColor(0x00804000);   // dark blue

// A white cross on the strip's colour.
void DrawCloseCross(TImage* image)
{
    TCanvas* canvas = image->GetCanvas();
    canvas->GetBrush()->SetColor(kStripColor);
    canvas->FillRect(TRect(0, 0, kCloseSize, kCloseSize));
    canvas->GetPen()->SetColor(clWhite);
    canvas->GetPen()->SetWidth(2);
    canvas->MoveTo(5, 5);
    canvas->LineTo(kCloseSize - 5, kCloseSize - 5);
    // LineTo does not count its end point, so this stroke runs from 14 towards 4 to span columns 5
    // to 14, the same as the first one.
    canvas->MoveTo(kCloseSize - 6, 5);
    canvas->LineTo(4, kCloseSize - 5);
}

} // namespace

TColor StripColor()
{
    return kStripColor;
}

void SetStripPicture(TImage* image)
{
    TCanvas* canvas = image->GetCanvas();
    const Integer width = image->GetWidth(), height = image->GetHeight();
    // From the strip's colour (blue 0x80, green 0x40) to a lighter blue on the right.
    for (Integer x = 0; x < width; ++x) {
        // share runs from 0 to 255 across the image, which gives the last column RGB(64, 144,
        // 208). A width of 1 would divide by zero, hence the test.
        const Integer share = width > 1 ? x * 255 / (width - 1) : 0;
        canvas->GetPen()->SetColor(RGB(share * 0x40 / 255, 0x40 + share * 0x50 / 255, 0x80 + share * 0x50 / 255));
        canvas->MoveTo(x, 0);
        canvas->LineTo(x, height);
    }
}

TFormTitleStrip MakeFormTitleStrip(TComponent* owner, TWinControl* parent, const TNotifyEvent& onClose)
{
    TFormTitleStrip strip{};
    strip.Panel = new TUiPanel(owner);
    strip.Panel->SetParent(parent);
    strip.Panel->SetAlign(alTop);
    strip.Panel->SetHeight(kStripHeight);
    strip.Panel->SetCaption("");
    strip.Panel->SetBevelOuter(bvNone);
    strip.Panel->SetColor(kStripColor);

    strip.Close = new TImage(owner);
    SetClosePicture(strip.Close);
    strip.Close->SetParent(strip.Panel);
    strip.Close->SetAlign(alRight);
    // The extra 12 makes the click area 32 wide, equal to the strip's height; the picture stays 20
    // and is centred.
    strip.Close->SetWidth(kCloseSize + 12);
    strip.Close->OnClick = onClose;

    strip.Title = new TUiLabel(owner);
    strip.Title->SetParent(strip.Panel);
    strip.Title->SetAlign(alClient);
    strip.Title->SetAutoSize(false);
    strip.Title->SetLayout(tlCenter);
    strip.Title->SetTransparent(true);
    strip.Title->GetFont()->SetSize(12);
    strip.Title->GetFont()->SetStyle(TFontStyles{fsBold});
    strip.Title->GetFont()->SetColor(clWhite);
    return strip;
}

void SetClosePicture(TImage* image)
{
    // The image measures 20 by 20 only while the cross is drawn; its own bounds are then restored.
    const TRect bounds = image->GetBoundsRect();
    image->SetBounds(bounds.Left, bounds.Top, kCloseSize, kCloseSize);
    DrawCloseCross(image);
    image->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    image->SetCenter(true);
}

void SetDialogEdge(TCustomForm* form)
{
    // The size is read at each paint, so a resized form still gets its edge at the border.
    form->OnPaint = TNotifyEvent([form](TObject*) {
        TCanvas* canvas = form->GetCanvas();
        canvas->GetBrush()->SetColor(kStripColor);
        TRect edge(0, 0, form->GetClientWidth(), form->GetClientHeight());
        for (Integer i = 0; i < DialogEdgeWidth; ++i) {
            canvas->FrameRect(edge);
            edge = TRect(edge.Left + 1, edge.Top + 1, edge.Right - 1, edge.Bottom - 1);
        }
    });
}

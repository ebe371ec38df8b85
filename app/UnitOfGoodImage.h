// The photo window: the picture of one article, stretched over a small borderless window
// with a visible edge; without a picture it says so. Esc closes it, Enter doubles its
// size, a press on the picture moves it.
#pragma once

#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

class TADOQuery;
class TImage;
class TUiLabel;

class TFormOfGoodImage : public TForm {
    TALO_CLASS(TFormOfGoodImage, TForm)
public:
    using TCreateArg = TComponent;
    explicit TFormOfGoodImage(TComponent* AOwner);

    // The article whose photo is shown; nothing is loaded when it is blank.
    String Barcode;

    TImage* Image1;
    TUiLabel* NoPhotoLabel;            // "Sin foto", shown when there is no picture
    TADOQuery* ADOQuery2;

    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
};

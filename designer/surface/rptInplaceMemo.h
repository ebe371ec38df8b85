// The in-place text editor: the text of a text object typed directly on the page, at the
// object's place and zoom. It grows while the user types and never shrinks; when editing
// ends the text and the grown size go back to the object (Esc throws both away).
#pragma once

#include "designer/surface/rptUnicodeCtrls.h"
#include "report/rptUtils.h"

class TrptCustomMemoView;
class TrptDesignerWorkspace;

// The text an edit starts with: the object's text without its final line break.
WideString rptInplaceStartText(const WideString& Text);
// The editor's bounds on the surface (client pixels) for an object at a scale.
TRect rptInplaceBounds(TrptCustomMemoView* Memo, Extended Scale);
// The editor's size for its text: high enough for Lines lines of a font of FontHeight
// (negative: pixels), wide enough for the widest line; never smaller than Current.
TSize rptInplaceGrownSize(const TSize& Current, Integer Lines, Integer FontHeight, Integer WidestLine);

class TInplaceMemo : public TUnicodeMemo {
    TALO_CLASS(TInplaceMemo, TUnicodeMemo)
public:
    // Hidden, without word wrap, on the surface window that owns it.
    explicit TInplaceMemo(TComponent* AOwner);

    // Opens the editor on the text object.
    void Edit(TrptCustomMemoView* Memo);
    // Ends editing: the text goes back when it was changed, a grown size as the object's
    // size; the surface hears of a change. Nothing while no edit is open.
    void EditDone();
    // Ends editing and throws away what was typed and how the editor grew.
    void CancelEdit();
    TrptCustomMemoView* GetEditedObject() const { return memo_; }

protected:
    // Grows the editor to its text.
    void Change() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
    TrptDesignerWorkspace* Workspace() const;

    TrptCustomMemoView* memo_ = nullptr;
    TSize startSize_{0, 0};
};

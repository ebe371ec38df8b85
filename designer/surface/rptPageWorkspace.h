// The window of the report page's surface (TrptPageSurface): it takes the drags of the
// data tree's items and of the rulers' guides and shows the field list of the field
// button.
#pragma once

#include "designer/surface/rptDesignerWorkspace.h"
#include "designer/surface/rptPageSurface.h"

class TListBox;
class TrptPopupForm;

class TDesignerWorkspace : public TrptDesignerWorkspace {
    TALO_CLASS(TDesignerWorkspace, TrptDesignerWorkspace)
public:
    TDesignerWorkspace(TComponent* AOwner, TrptPageSurfaceHost* Host);
    ~TDesignerWorkspace() override;

    TrptPageSurface* GetPageSurface() const;
    // The field list while it is open.
    TrptPopupForm* GetFieldPopup() const { return fieldPopup_; }
    TListBox* GetFieldList() const { return fieldList_; }

    void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, Integer X, Integer Y) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void OpenFieldList(TObject* Sender);
    void FieldListDrawItem(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State);
    void FieldListClick(TObject* Sender);

    TrptPageSurfaceHost* host_;
    TrptPopupForm* fieldPopup_ = nullptr;
    TListBox* fieldList_ = nullptr;
};

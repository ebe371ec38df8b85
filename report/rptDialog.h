// Dialog pages: forms a report shows before it runs, and the report objects that put
// controls on them.
#pragma once

#include "platform/ui/Forms.h"
#include "report/rptPages.h"

// The window of a dialog page. On its own it refuses to close; the page that shows it
// lets it close.
class TrptDialogForm : public TForm {
    TALO_CLASS(TrptDialogForm, TForm)
public:
    explicit TrptDialogForm(TComponent* AOwner);

private:
    void RefuseClose(TObject* Sender, bool& CanClose);
};

class TrptDialogPage : public TrptPage {
    TALO_CLASS(TrptDialogPage, TrptPage)
public:
    explicit TrptDialogPage(TComponent* AOwner);
    ~TrptDialogPage() override;

    TrptDialogForm* GetForm() const { return form_; }
    TFormBorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle Value) { borderStyle_ = Value; }
    String GetCaption() const { return form_->GetCaption(); }
    void SetCaption(const String& Value) { form_->SetCaption(Value); }
    TPosition GetPosition() const { return position_; }
    void SetPosition(TPosition Value) { position_ = Value; }
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;

    // Shows the form modally with the page's border and position; its modal result.
    TModalResult ShowModal();
    // The page's bounds := the form's (after the user moved or sized it).
    void SyncBounds();

private:
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    TrptDialogForm* form_;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poScreenCenter;
};

// A control of a dialog page: a report object wrapping a platform control, whose bounds
// and caption are the control's.
class TrptDialogControl : public TrptReportComponent {
    TALO_CLASS(TrptDialogControl, TrptReportComponent)
public:
    explicit TrptDialogControl(TComponent* AOwner) : TrptReportComponent(AOwner) {}
    ~TrptDialogControl() override;

    TControl* GetControl() const { return control_; }
    String GetCaption() const;
    void SetCaption(const String& Value);
    void SetParent(TrptComponent* AParent) override;
    void SetLeft(Extended Value) override;
    void SetTop(Extended Value) override;
    void SetWidth(Extended Value) override;
    void SetHeight(Extended Value) override;
    void SetVisible(bool Value) override;

protected:
    // Derived classes create their control and hand it over here (owned from then on).
    void SetControl(TControl* AControl);

private:
    void PlaceControl();

    TControl* control_ = nullptr;
};

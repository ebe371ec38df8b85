#include "report/rptDialog.h"


#include <cmath>

namespace {

Integer Rounded(Extended Value)
{
    return Integer(std::nearbyint(Value));
}

} // namespace

// ---- TrptDialogForm ------------------------------------------------------------------------

TrptDialogForm::TrptDialogForm(TComponent*) : TForm(nullptr)
{
    SetCaption(" ");
    SetClientWidth(115);
    SetClientHeight(59);
    GetFont()->SetName("Tahoma");
    GetFont()->SetHeight(-11);
    SetKeyPreview(true);
    SetShowHint(true);
    OnCloseQuery = TCloseQueryEvent(this, &TrptDialogForm::RefuseClose);
}

void TrptDialogForm::RefuseClose(TObject*, bool& CanClose)
{
    CanClose = false;
}

// ---- TrptDialogPage ------------------------------------------------------------------------

TrptDialogPage::TrptDialogPage(TComponent* AOwner) : TrptPage(AOwner), form_(new TrptDialogForm(this))
{
    GetFont()->SetName("Tahoma");
    GetFont()->SetSize(8);
    SetBounds(265, 150, 300, 200);
}

TrptDialogPage::~TrptDialogPage()
{
    // The controls first: the window would free the platform controls they own.
    Clear();
    delete form_;
}

void TrptDialogPage::SetLeft(Extended Value)
{
    TrptPage::SetLeft(Value);
    form_->SetLeft(Rounded(Value));
}

void TrptDialogPage::SetTop(Extended Value)
{
    TrptPage::SetTop(Value);
    form_->SetTop(Rounded(Value));
}

void TrptDialogPage::SetWidth(Extended Value)
{
    TrptPage::SetWidth(Value);
    form_->SetWidth(Rounded(Value));
}

void TrptDialogPage::SetHeight(Extended Value)
{
    TrptPage::SetHeight(Value);
    form_->SetHeight(Rounded(Value));
}

TModalResult TrptDialogPage::ShowModal()
{
    if (form_->GetVisible()) form_->Hide();
    form_->SetPosition(position_);
    form_->SetBorderStyle(borderStyle_);
    form_->SetFormStyle(fsNormal);
    form_->OnCloseQuery = TCloseQueryEvent(this, &TrptDialogPage::FormCloseQuery);
    TModalResult result = mrNone;
    try {
        result = form_->ShowModal();
    } catch (...) {
        form_->SetFormStyle(fsStayOnTop);
        throw;
    }
    form_->SetFormStyle(fsStayOnTop);
    SyncBounds();
    return result;
}

void TrptDialogPage::SyncBounds()
{
    TrptPage::SetLeft(form_->GetLeft());
    TrptPage::SetTop(form_->GetTop());
    TrptPage::SetWidth(form_->GetWidth());
    TrptPage::SetHeight(form_->GetHeight());
}

void TrptDialogPage::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = true;
}

// ---- TrptDialogControl ---------------------------------------------------------------------

TrptDialogControl::~TrptDialogControl()
{
    delete control_;
}

void TrptDialogControl::SetControl(TControl* AControl)
{
    delete control_;
    control_ = AControl;
    PlaceControl();
    control_->SetBounds(Rounded(GetLeft()), Rounded(GetTop()), Rounded(GetWidth()), Rounded(GetHeight()));
    control_->SetVisible(GetVisible());
}

String TrptDialogControl::GetCaption() const
{
    return control_ ? control_->GetText() : String();
}

void TrptDialogControl::SetCaption(const String& Value)
{
    if (control_) control_->SetText(Value);
}

void TrptDialogControl::SetParent(TrptComponent* AParent)
{
    TrptReportComponent::SetParent(AParent);
    PlaceControl();
}

void TrptDialogControl::PlaceControl()
{
    if (!control_) return;
    // On the control of a parent control, or on the window of the dialog page.
    TWinControl* window = nullptr;
    if (auto* parent = dynamic_cast<TrptDialogControl*>(GetParent()))
        window = dynamic_cast<TWinControl*>(parent->control_);
    else if (auto* page = dynamic_cast<TrptDialogPage*>(GetParent()))
        window = page->GetForm();
    control_->SetParent(window);
}

void TrptDialogControl::SetLeft(Extended Value)
{
    TrptReportComponent::SetLeft(Value);
    if (control_) control_->SetLeft(Rounded(GetLeft()));
}

void TrptDialogControl::SetTop(Extended Value)
{
    TrptReportComponent::SetTop(Value);
    if (control_) control_->SetTop(Rounded(GetTop()));
}

void TrptDialogControl::SetWidth(Extended Value)
{
    TrptReportComponent::SetWidth(Value);
    if (control_) control_->SetWidth(Rounded(GetWidth()));
}

void TrptDialogControl::SetHeight(Extended Value)
{
    TrptReportComponent::SetHeight(Value);
    if (control_) control_->SetHeight(Rounded(GetHeight()));
}

void TrptDialogControl::SetVisible(bool Value)
{
    TrptReportComponent::SetVisible(Value);
    if (control_) control_->SetVisible(Value);
}

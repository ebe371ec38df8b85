// The standard controls of dialog pages: a label, edit and memo boxes, a push button,
// check boxes and radio buttons, list and combo boxes, and the group box and panel that
// hold other controls. Each wraps the platform control of its kind, publishes what a
// report stores of it and starts at that control's usual size. A report file names
// them by class; the designer's palette offers them on dialog pages.
#pragma once

#include "report/rptDialog.h"

class TLabel;
class TEdit;
class TMemo;
class TButton;
class TCheckBox;
class TRadioButton;
class TListBox;
class TComboBox;
class TGroupBox;
class TPanel;
class TStrings;

class TrptLabelControl : public TrptDialogControl {
    TALO_CLASS(TrptLabelControl, TrptDialogControl)
public:
    explicit TrptLabelControl(TComponent* AOwner);
    String TypeCaption() override;
    TLabel* Label() const;
};

class TrptEditControl : public TrptDialogControl {
    TALO_CLASS(TrptEditControl, TrptDialogControl)
public:
    explicit TrptEditControl(TComponent* AOwner);
    String TypeCaption() override;
    TEdit* Edit() const;
};

class TrptMemoControl : public TrptDialogControl {
    TALO_CLASS(TrptMemoControl, TrptDialogControl)
public:
    explicit TrptMemoControl(TComponent* AOwner);
    String TypeCaption() override;
    TMemo* Memo() const;
};

class TrptButtonControl : public TrptDialogControl {
    TALO_CLASS(TrptButtonControl, TrptDialogControl)
public:
    explicit TrptButtonControl(TComponent* AOwner);
    String TypeCaption() override;
    TButton* Button() const;
};

class TrptCheckBoxControl : public TrptDialogControl {
    TALO_CLASS(TrptCheckBoxControl, TrptDialogControl)
public:
    explicit TrptCheckBoxControl(TComponent* AOwner);
    String TypeCaption() override;
    TCheckBox* CheckBox() const;
};

class TrptRadioButtonControl : public TrptDialogControl {
    TALO_CLASS(TrptRadioButtonControl, TrptDialogControl)
public:
    explicit TrptRadioButtonControl(TComponent* AOwner);
    String TypeCaption() override;
    TRadioButton* RadioButton() const;
};

class TrptListBoxControl : public TrptDialogControl {
    TALO_CLASS(TrptListBoxControl, TrptDialogControl)
public:
    explicit TrptListBoxControl(TComponent* AOwner);
    String TypeCaption() override;
    TListBox* ListBox() const;
};

class TrptComboBoxControl : public TrptDialogControl {
    TALO_CLASS(TrptComboBoxControl, TrptDialogControl)
public:
    explicit TrptComboBoxControl(TComponent* AOwner);
    String TypeCaption() override;
    TComboBox* ComboBox() const;
};

// Takes other controls: those placed on it move with it.
class TrptGroupBoxControl : public TrptDialogControl {
    TALO_CLASS(TrptGroupBoxControl, TrptDialogControl)
public:
    explicit TrptGroupBoxControl(TComponent* AOwner);
    String TypeCaption() override;
    TGroupBox* GroupBox() const;
};

// Takes other controls, as the group box does.
class TrptPanelControl : public TrptDialogControl {
    TALO_CLASS(TrptPanelControl, TrptDialogControl)
public:
    explicit TrptPanelControl(TComponent* AOwner);
    String TypeCaption() override;
    TPanel* Panel() const;
};

// Publishes the controls' members (start-up of the library).
void PublishDialogControls();
// Registers the controls by name and on the palette of dialog pages; and back.
void RegisterDialogControls();
void UnregisterDialogControls();

/*
 * Keeps a level's drop-down style in step with the combo it may own, and streams and assigns such
 * combos. The two free functions know no level: they reach its combo through callbacks, so
 * different kinds of level can share them.
 */
#include "grid/base/GDLevelCombo.h"

#include "grid/base/GDCurrentCell.h"
#include "grid/base/GDDropDown.h"
#include "platform/rtti/Filer.h"

// Defined here because TgdCombo is incomplete in the header.
TgdLevelCombo::TgdLevelCombo() = default;

TgdLevelCombo::~TgdLevelCombo() = default;

TgdDropDownStyle TgdLevelCombo::GetStyle() const { return own_ ? own_->GetDropDownStyle() : style_; }

bool TgdLevelCombo::SetStyle(TgdDropDownStyle value)
{
    if (GetStyle() == value)
        return false;
    // Stored even when a combo exists, so the style set here outlives Free.
    style_ = value;
    if (own_)
        own_->SetDropDownStyle(value);
    return true;
}

bool TgdLevelCombo::Create(GridHost* grid)
{
    if (own_)
        return false;
    own_.reset(grid->CreateCombo());
    parent_ = false;
    own_->SetDropDownStyle(style_);
    return true;
}

// The parent flag stays false, so the level is not default again until SetParent(true).
void TgdLevelCombo::Free() { own_.reset(); }

void TgdLevelCombo::CopySettings(const TgdLevelCombo& other)
{
    parent_ = other.parent_;
    style_ = other.style_;
}

bool TgdLevelCombo::IsDefault() const { return !own_ && parent_ && style_ == ddDropDown; }

void DefineComboProperty(TFiler* filer, bool write, std::function<TgdCombo*()> own,
                         std::function<TgdCombo*()> make)
{
    filer->DefineBinaryProperty(
        "Combo",
        [own, make](TStream* stream) {
            // Asked for at reading time, since the combo may have come or gone since the
            // definition. Writing does no null check: write must be false without a combo.
            TgdCombo* combo = own();
            if (combo)
                combo->GetGrid()->RestoreDefaults();
            else
                combo = make();
            combo->GetGrid()->ReadFrom(stream);
            combo->GetGrid()->ClearName();
        },
        [own](TStream* stream) { own()->GetGrid()->WriteTo(stream); }, write);
}

void AssignLevelCombo(GridHost* grid, TgdCombo* own, TgdCombo* value, bool current,
                      const std::function<TgdCombo*()>& make, const std::function<void()>& free)
{
    // With value and own both null this goes on to free.
    if (grid->IsComboGrid() || (value && value == own))
        return;
    if (!value) {
        free();
        return;
    }
    TgdCombo* combo = make();
    combo->Assign(value);
    if (!current) {
        grid->ComboRemoved(combo);
        return;
    }
    grid->ComboChanged(combo, false);
    if (grid->InDesignMode() && combo->GetDropDownStyle() == ddDropDownList) {
        grid->GetCurrentCell()->SelectAll();
        grid->ResetEditor(false);
    }
}

// The combo setting of a column, row or cell level: the level's own combo (made by the
// grid on demand and owned by the level), whether the level follows the grid's combo
// (ParentCombo), and the drop-down style the level keeps while it has no combo of its own.
#pragma once

#include "grid/base/GDPropIds.h"

#include <functional>
#include <memory>

class GridHost;
class TFiler;
class TgdCombo;

class TgdLevelCombo {
public:
    TgdLevelCombo();
    ~TgdLevelCombo();

    TgdCombo* Own() const { return own_.get(); }
    bool GetParent() const { return parent_; }
    void SetParent(bool value) { parent_ = value; }
    // The own combo's style while there is one.
    TgdDropDownStyle GetStyle() const;
    // Stores the style and passes it to the own combo; false when it is the style already.
    bool SetStyle(TgdDropDownStyle value);
    // Has the grid make the own combo when there is none: the level then no longer follows
    // the grid's combo and the combo takes the level's style. False when there was one.
    bool Create(GridHost* grid);
    void Free();
    // The parent flag and style of another level; the own combo stays.
    void CopySettings(const TgdLevelCombo& other);
    // No own combo, following the grid's, the default style.
    bool IsDefault() const;

private:
    std::unique_ptr<TgdCombo> own_;
    bool parent_ = true;
    TgdDropDownStyle style_ = ddDropDown;
};

// The binary "Combo" of a level, written when write is set: the own combo's drop-down grid
// as a component stream. Reading restores an existing combo's drop-down grid to its
// defaults, or has make create the combo, and reads the grid without taking a name.
void DefineComboProperty(TFiler* filer, bool write, std::function<TgdCombo*()> own,
                         std::function<TgdCombo*()> make);
// A column or row takes another combo's settings into its own combo (made through make
// when missing), or frees its own combo (through free) for nil; nothing in a combo's
// drop-down grid or for the own combo itself. The grid's prepared drop-down follows the
// new settings when the level is current, else forgets the combo; at design time a
// list-only combo of the current level selects the current cell's text.
void AssignLevelCombo(GridHost* grid, TgdCombo* own, TgdCombo* value, bool current,
                      const std::function<TgdCombo*()>& make, const std::function<void()>& free);

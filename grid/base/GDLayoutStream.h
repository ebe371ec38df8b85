// Grid layouts: the grid-level settings, columns, rows and cells of a grid, and its cell
// values when asked, saved to and loaded from a stream, a file or a registry value. A
// layout is the component stream of TgdGridStreamComponent, whose defined properties
// fetch what they write from the grid and apply what they read to it.
#pragma once

#include "grid/base/GDPropIds.h"
#include "platform/rtti/Component.h"

#include <memory>
#include <optional>
#include <vector>

class GridHost;
class TStream;
class TgdCellCollection;

class TgdGridStreamComponent : public TComponent {
    TALO_CLASS(TgdGridStreamComponent, TComponent)

public:
    // Works on the grid; saves no kinds, no properties and no values until told.
    explicit TgdGridStreamComponent(GridHost* grid);
    ~TgdGridStreamComponent() override;

    // The grid streamed, or while a subset of the properties is written, the hidden
    // copy of it the component owns.
    GridHost* GetGrid() const { return grid_; }
    TgdPropKinds GetSavePropKinds() const { return kinds_; }
    void SetSavePropKinds(TgdPropKinds value) { kinds_ = value; }
    bool GetSaveData() const { return saveData_; }
    void SetSaveData(bool value) { saveData_ = value; }
    // The properties saved, and reset before a layout applies.
    TgdPropIdSet GetPropIds() const { return ids_; }
    void SetPropIds(TgdPropIdSet value) { ids_ = value; }
    bool GetAllProperties() const { return allProperties_; }
    // True also makes the property set the full set; false leaves it.
    void SetResetAll(bool value);
    bool GetLoadMode() const { return loadMode_; }
    void SetLoadMode(bool value) { loadMode_ = value; }

protected:
    // "Properties", "AllProperties", "ResetProps", the grid itself as "Grid", "Cols",
    // "Rows", "DefaultColWidth", "DefaultRowHeight", the column, row and cell property
    // collections and the cell values as "Data", each for the kinds it belongs to.
    void DefineProperties(TFiler* filer) override;

private:
    void ReadPropIds(TReader* reader);
    void ReadResetProps(TReader* reader);
    // Replaces the grid by a copy on which everything outside the property set is at its
    // default, so that only the chosen properties are written.
    void UseSubsetCopy();
    void ReadDefaultColWidth(Integer width);
    void ReadColProperties(TReader* reader);
    // After the column items of a layout merged by field name: the columns no item named
    // get back the widths they had before the layout's default width.
    void RestoreUnnamedColWidths();
    void ReadRowProperties(TReader* reader);
    void ReadCellProperties(TReader* reader);

    GridHost* grid_;
    TgdPropKinds kinds_;
    TgdPropIdSet ids_;
    std::unique_ptr<GridHost> copy_;
    // The cells read stay until the layout is read: references they name (date/time
    // definitions) are resolved only when the reader has read everything.
    std::unique_ptr<TgdCellCollection> readCells_;
    // The column count of the grid the layout was saved from, once read: no item can
    // name a data column beyond it.
    std::optional<Integer> savedCols_;
    struct KeptWidth {
        Integer dataCol, design, current;
    };
    std::vector<KeptWidth> keptWidths_;
    bool saveData_ = false;
    bool loadMode_ = true;
    bool allProperties_ = false;
};

// The kinds and properties chosen are written; ids holding any of the alignment ids
// (piAlign, piAlignment, piHorzAlignment) write all three. The grid is marked as writing
// a layout and does not paint meanwhile.
void SaveLayoutToStream(GridHost& grid, TStream* stream, TgdPropKinds kinds, bool saveData,
                        TgdPropIdSet ids);
// Creates (or replaces) the file.
void SaveLayoutToFile(GridHost& grid, const String& fileName, TgdPropKinds kinds, bool saveData,
                      TgdPropIdSet ids);
// Into the value of a registry key given as a path beginning with a root key name
// (created when missing; ERegistryException "Registry Create Failed" when it cannot be):
// with a file name, the layout goes to that file and the value holds the file's full
// name; without one, the value holds the layout's bytes.
void SaveLayoutToRegistry(GridHost& grid, const String& keyPath, const String& valueName,
                          bool saveData, TgdPropIdSet ids, TgdPropKinds kinds,
                          const String& fileName);

// Applies a layout in the load mode given (see GridHost::GetLoadMode). The grid's marks,
// locks, load mode and column map are back as they were also when reading fails.
void LoadLayoutFromStream(GridHost& grid, TStream* stream, bool mode);
void LoadLayoutFromFile(GridHost& grid, const String& fileName, bool mode);
// False when the key or the value is missing, the value names no file, or it is neither
// a file name nor layout bytes.
bool LoadLayoutFromRegistry(GridHost& grid, const String& keyPath, const String& valueName, bool mode);

void RegisterLayoutStreamProperties();

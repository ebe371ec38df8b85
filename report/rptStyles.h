// Named text styles (colour, font and frame) that text objects refer to by name; a set
// of them belongs to a report, a style sheet holds several sets outside reports. Sets are
// stored as <style Name="..."><item .../></style>, sheets as <stylesheet> of sets.
#pragma once

#include "platform/rtti/Collection.h"

#include <memory>
#include <vector>

class TFont;
class TStream;
class TStrings;
class TrptFrame;
class TrptReport;
class TrptXMLItem;

class TrptStyleItem : public TCollectionItem {
    TALO_CLASS(TrptStyleItem, TCollectionItem)
public:
    explicit TrptStyleItem(TCollection* Collection);
    ~TrptStyleItem() override;
    void Assign(TPersistent* Source) override;

    const String& GetName() const { return name_; }
    // "Duplicate name" when another style of the set has the name (ignoring case).
    void SetName(const String& Value);
    // Names the style "Style" + the smallest number no style of the set has.
    void CreateUniqueName();
    Integer GetColor() const { return color_; }
    void SetColor(Integer Value) { color_ = Value; }
    TFont* GetFont() const { return font_.get(); }
    void SetFont(TFont* Value);
    TrptFrame* GetFrame() const { return frame_.get(); }
    void SetFrame(TrptFrame* Value);

private:
    String name_;
    Integer color_;
    std::unique_ptr<TFont> font_;
    std::unique_ptr<TrptFrame> frame_;
};

class TrptStyles : public TCollection {
    TALO_CLASS(TrptStyles, TCollection)
public:
    // A set of a report (nil: a set of a style sheet).
    explicit TrptStyles(TrptReport* AReport);

    TrptStyleItem* GetItems(Integer Index) const;
    TrptStyleItem* Add();
    // The first style of that name (ignoring case), or nullptr.
    TrptStyleItem* Find(const String& AName) const;
    // Every text object of the report takes its style again; one whose style is not in
    // the set no longer refers to a style.
    void Apply();
    void GetList(TStrings* List) const;
    void LoadFromFile(const String& FileName);
    // A document whose root is not "style" leaves the set empty.
    void LoadFromStream(TStream* Stream);
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream* Stream);
    void ReadXML(TrptXMLItem* Item, bool OldFormat);
    void WriteXML(TrptXMLItem* Item);

    const String& GetName() const { return name_; }
    void SetName(const String& Value) { name_ = Value; }
    TrptReport* GetReport() const { return report_; }

private:
    String name_;
    TrptReport* report_;
};

class TrptStyleSheet : public TObject {
    TALO_CLASS(TrptStyleSheet, TObject)
public:
    TrptStyleSheet() = default;
    ~TrptStyleSheet() override;

    void Clear();
    void Delete(Integer Index);
    // A new empty set without report.
    TrptStyles* Add();
    Integer Count() const { return Integer(sets_.size()); }
    TrptStyles* GetItems(Integer Index) const;
    TrptStyles* Find(const String& AName) const;
    void GetStyleNames(TStrings* List) const;
    void LoadFromFile(const String& FileName);
    // A document whose root is not "stylesheet" leaves the sheet empty.
    void LoadFromStream(TStream* Stream);

private:
    std::vector<std::unique_ptr<TrptStyles>> sets_;
};

// Publishes the style item class (start-up of the library).
void PublishStyles();

// TIconList: an ordered list of icons owned by the list (an entry may be empty), with a
// change notice for the list and for any of its icons, streamed in forms as the binary
// property "Icons".
#pragma once

#include "platform/rtti/Event.h"
#include "platform/rtti/Persistent.h"

#include <memory>
#include <vector>

class TIcon;
class TStream;

class TIconList : public TPersistent {
    TALO_CLASS(TIconList, TPersistent)
public:
    TIconList();
    ~TIconList() override;

    // No source clears; another icon list: a copy of each of its icons; an icon: a list
    // of a copy of it.
    void Assign(TPersistent* Source) override;
    void BeginUpdate();
    // Calls Changed when the outermost update ends.
    void EndUpdate();

    virtual void Changed();
    // The icon at Index (null for an empty entry); EListError outside the list.
    virtual TIcon* GetIcon(Integer Index) const;
    virtual Integer Count() const { return Integer(icons_.size()); }
    // The entry copies Icon (an empty icon for null); Index = Count appends an entry.
    virtual void SetIcon(Integer Index, TIcon* Icon);
    virtual Integer Add(TIcon* Icon);
    virtual Integer AddResource(uintptr_t Instance, const String& ResourceName);
    virtual void Clear();
    virtual void Delete(Integer Index);
    virtual void Exchange(Integer Index1, Integer Index2);
    // The position of that very icon object, -1 when it is not in the list.
    virtual Integer IndexOf(TIcon* Icon) const;
    virtual void Insert(Integer Index, TIcon* Icon);
    virtual void InsertResource(Integer Index, uintptr_t Instance, const String& ResourceName);
    // The "Icons" format: a 32-bit count, then per entry a 32-bit size and that many bytes
    // of an icon file (0 for an empty entry). Damaged data raises EReadError, the list
    // unchanged.
    virtual void LoadFromStream(TStream* Stream);
    virtual void Move(Integer CurIndex, Integer NewIndex);
    virtual void SaveToStream(TStream* Stream);

    TNotifyEvent OnChange;

protected:
    void DefineProperties(TFiler* Filer) override;

private:
    void CheckIndex(Integer Index, Integer Limit) const;
    // A new icon copied from Icon (or loaded), hooked to the list, at Index.
    void InsertNew(Integer Index, std::unique_ptr<TIcon> Icon);
    void Hook(TIcon* Icon);
    void IconChanged(TObject* Sender);

    std::vector<TIcon*> icons_;
    Integer updateCount_ = 0;
};

// The designer's edit history: two stacks of complete snapshots of what is designed (the
// report, or one prepared page), kept in memory as report XML. The newest undo snapshot
// is the current state; undoing loads the one below it. Pictures stay out of the
// snapshots: each picture object carries its number in the designer's picture cache.
// A step changes little of a large report, so a snapshot keeps only the bytes in which it
// differs from the one made before it and shares the rest with it. The size limit counts
// the bytes the snapshots hold, each shared block once: beyond it the oldest steps are
// forgotten.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <unordered_map>
#include <vector>

class TMemoryStream;
class TrptComponent;
class TrptPictureCache;

class TrptUndoBuffer {
public:
    TrptUndoBuffer();
    ~TrptUndoBuffer();
    TrptUndoBuffer(const TrptUndoBuffer&) = delete;
    TrptUndoBuffer& operator=(const TrptUndoBuffer&) = delete;

    // A snapshot of Component (a report or a page, with its children, defaults left out)
    // on the undo or the redo stack. A snapshot that fails to be written is not kept.
    // When the undo stack holds more than SizeLimit bytes, its oldest snapshots go (the two
    // newest always stay); the redo stack holds no more than undoing moved to it.
    void AddUndo(TrptComponent* Component);
    void AddRedo(TrptComponent* Component);
    // An empty stream with room for a snapshot the size of the newest one: a step changes
    // little, so what is written into it rarely makes its block grow (each growth copies
    // all written so far).
    std::unique_ptr<TMemoryStream> NewSnapshotStream() const;
    // Bytes are what a save just wrote of Component (its history step follows at once):
    // when its snapshot would be the same bytes (it holds no pictures), the next AddUndo
    // of it takes them rather than writing the report once more. Any other call of the
    // buffer forgets them.
    void ReuseSavedBytes(TrptComponent* Component, std::unique_ptr<TMemoryStream> Bytes);
    // Loads the second newest undo snapshot into Component and drops the newest, which
    // leaves the loaded one on top. Needs two snapshots.
    void RestoreUndo(TrptComponent* Component);
    // Loads the newest redo snapshot into Component and drops it. Needs one.
    void RestoreRedo(TrptComponent* Component);
    void ClearUndo();
    void ClearRedo();
    Integer UndoCount() const { return Integer(undo_.size()); }
    Integer RedoCount() const { return Integer(redo_.size()); }
    // The bytes the two stacks hold, each block shared by snapshots counted once.
    Int64 Size() const;

    // The designer's picture cache (not owned): where snapshot pictures are found again.
    TrptPictureCache* PictureCache = nullptr;
    // Bytes of the undo stack; 0: no limit.
    Int64 SizeLimit = Int64(256) * 1024 * 1024;

private:
    class Snapshot;
    using Stack = std::vector<std::shared_ptr<const Snapshot>>;
    void Add(Stack& To, TrptComponent* Component);
    // Pushes the snapshot of Bytes, sharing what it has in common with the newest one made;
    // takes Bytes when it keeps them whole.
    void Push(Stack& To, std::unique_ptr<TMemoryStream>& Bytes);
    void Load(const Snapshot& From, TrptComponent* Component);
    void ForgetUnused();
    // Counts the blocks of a snapshot put on (+1) or taken off (-1) the undo stack.
    void CountUndoBlocks(const Snapshot& Shot, Integer Delta);

    Stack undo_;
    Stack redo_;
    std::shared_ptr<const Snapshot> newest_;   // the one made last, on either stack
    std::unique_ptr<TMemoryStream> scratch_;   // a snapshot is written here first
    std::unique_ptr<TMemoryStream> saved_;
    TrptComponent* savedComponent_ = nullptr;
    // How many pieces of the undo stack's snapshots lie in each block, and the bytes of
    // the blocks counted: what the size limit weighs.
    std::unordered_map<const TMemoryStream*, Integer> undoBlockUses_;
    Int64 undoBytes_ = 0;
};

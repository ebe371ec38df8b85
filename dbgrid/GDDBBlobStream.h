// The stream over a blob field's value that field adapters read: in engine access straight
// from the engine's blob of the source's active row, otherwise (and for writing, and for
// the record being edited) through the dataset's own blob stream.
#pragma once

#include "platform/core/Stream.h"
#include "platform/data/Fields.h"

#include <memory>
#include <vector>

class TgdDBBlobField;
class TgdScrollDataset;

class TgdDBBlobStream : public TStream {
public:
    TgdDBBlobStream(TgdDBBlobField* adapter, TBlobStreamMode mode);
    ~TgdDBBlobStream() override;
    TgdDBBlobStream(const TgdDBBlobStream&) = delete;
    TgdDBBlobStream& operator=(const TgdDBBlobStream&) = delete;

    // Engine reads answering "data" or "count unchanged" pass; other answers raise.
    Integer Read(void* buffer, Integer count) override;
    // Only through the dataset's blob stream; an engine blob takes nothing.
    Integer Write(const void* buffer, Integer count) override;
    Int64 Seek(Int64 offset, TSeekOrigin origin) override;
    // The engine blob's size (0 while the dataset's stream is used).
    Int64 GetBlobSize();

private:
    TgdDBBlobField* adapter_;
    TgdScrollDataset* source_ = nullptr;
    std::vector<Byte> record_;
    bool opened_ = false;
    Int64 position_ = 0;
    std::unique_ptr<TStream> blobStream_;
};

/*
 * Copies a photo's bytes out of the query, decodes them as a JPEG and assigns the result to the
 * caller's picture, with a missing record, an empty field and undecodable data all leading to an
 * emptied picture.
 */
#include "app/ArticlePhoto.h"

#include "app/CurrSaleLines.h"
#include "app/Statements.h"
#include "app/UnitOfPubDB.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/data/ADODB.h"
#include "platform/data/Fields.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Jpeg.h"

#include <vector>

namespace {

// The bytes of the photo field of the query's current record; empty when it holds none.
std::vector<Byte> PhotoBytes(TADOQuery* query)
{
    // The cast gives null for a field that is not a blob, which then counts as no photo.
    auto* blob = dynamic_cast<TBlobField*>(query->Fields()->GetField(0));
    if (!blob || blob->IsNull())
        return {};
    TMemoryStream stream;
    blob->SaveToStream(&stream);
    // The vector takes its own copy because the stream's memory ends with the stream.
    const auto* data = static_cast<const Byte*>(stream.Memory());
    return std::vector<Byte>(data, data + stream.GetSize());
}

} // namespace

void LoadArticlePhoto(TADOQuery* query, const String& barcode, TPicture* picture)
{
    // The destructor also runs while a database error unwinds, so the query is closed on that way
    // out too.
    struct CloseAfter {
        TADOQuery* query;
        ~CloseAfter() { query->Close(); }
    } closeAfter{query};
    query->SetConnection(DBConnection);
    OpenOn(query, SqlArticlePhoto(barcode));
    const std::vector<Byte> bytes = query->Eof() ? std::vector<Byte>() : PhotoBytes(query);
    TJPEGImage jpeg;
    try {
        if (!bytes.empty())
            jpeg.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic&) {
        // Shown as no photo.
    }
    if (!jpeg.GetEmpty() && jpeg.GetHeight() > 0)
        picture->Assign(&jpeg);
    else
        picture->SetGraphic(nullptr);
}

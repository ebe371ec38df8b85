/*
 * Turns a painted picture into the text a decoder finds in it. The three public readers differ
 * only in the symbologies and options they pass to Read, which adds the thorough, rotated search
 * and gives empty strings when no valid symbol is found. The define must stand before the ZXing
 * include, because it makes text() return UTF-8 in a std::string.
 */
#define ZX_USE_UTF8
#include "barcode/tests/SymbolReader.h"

#include <ZXing/ReadBarcode.h>

#include <filesystem>

namespace bctest {

namespace {

// The view only points into the picture's pixels, so the picture has to outlive the decoding.
ReadSymbol Read(const plat::test::Picture& picture, ZXing::DecodeHints hints)
{
    // Pixels 0x00RRGGBB in memory order are blue, green, red, unused.
    const ZXing::ImageView view(reinterpret_cast<const uint8_t*>(picture.px.data()), picture.width, picture.height,
                                ZXing::ImageFormat::BGRX);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return {};
    const ZXing::ByteArray& bytes = result.bytes();
    return {result.text(), ZXing::ToString(result.format()), result.symbologyIdentifier(),
            std::string(bytes.begin(), bytes.end()), result.ecLevel()};
}

}  // namespace

ReadSymbol ReadBack(const plat::test::Picture& picture, bool addOns)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCA |
                     ZXing::BarcodeFormat::UPCE);
    // Require refuses a symbol without an add-on, so a plain EAN-13 then gives an empty text.
    hints.setEanAddOnSymbol(addOns ? ZXing::EanAddOnSymbol::Require : ZXing::EanAddOnSymbol::Ignore);
    return Read(picture, hints);
}

ReadSymbol ReadBackLinear(const plat::test::Picture& picture)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code93 | ZXing::BarcodeFormat::Code128 |
                     ZXing::BarcodeFormat::Codabar | ZXing::BarcodeFormat::ITF);
    hints.setTryCode39ExtendedMode(true);
    hints.setReturnCodabarStartEnd(true);
    // The check digit for 12345 would be 7, so with validation on a plain "123456" would be
    // refused.
    hints.setValidateITFCheckSum(false);
    return Read(picture, hints);
}

ReadSymbol ReadBackPdf417(const plat::test::Picture& picture)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    return Read(picture, hints);
}

Sheet::Sheet(Integer w, Integer h, TColor color)
{
    bitmap.SetSize(w, h);
    bitmap.GetCanvas()->GetBrush()->SetColor(color);
    bitmap.GetCanvas()->FillRect(Rect(0, 0, w, h));
}

plat::test::Picture Sheet::Pixels()
{
    return plat::test::Snapshot(bitmap.GetHandle());
}

void KeepPicture(const plat::test::Picture& pic, const std::string& name)
{
    // An existing directory is no error here, so several failures can share it.
    std::filesystem::create_directories(plat::test::FailureOutputDir());
    plat::test::WritePng(pic, plat::test::FailureOutputDir() + "/" + name + ".png");
}

}  // namespace bctest

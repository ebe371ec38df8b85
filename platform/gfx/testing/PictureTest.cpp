/*
 * Brings drawing surfaces, PNG files and text tables into one in-memory picture form and checks
 * them against references. Each source is reduced to 0x00RRGGBB pixels in top-down rows, so
 * pictures can be compared number by number wherever they came from. A test takes a snapshot, then
 * either turns it into text through a legend or matches it against a reference PNG. The match
 * builds a picture of the differences while it counts them, and writes both pictures out when the
 * check fails.
 */
#include "platform/gfx/testing/PictureTest.h"

#include "platform/gfx/DeviceContext.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace plat::test {

COLORREF Picture::ColorAt(Integer x, Integer y) const { return FromPixel(At(x, y) & 0xFFFFFF); }

Picture Snapshot(HBITMAP bitmap)
{
    Picture pic;
    const BitmapObj* b = BitmapOf(bitmap);
    // A handle with no bitmap behind it gives an empty 0 x 0 picture, not an error.
    if (!b) return pic;
    pic.width = b->width;
    pic.height = b->height;
    pic.px = BitmapPixels(*b);
    // The top byte is dropped because a picture read from a PNG has it zero; left in, equal
    // colours would compare as different numbers.
    for (uint32_t& p : pic.px) p &= 0xFFFFFF;
    return pic;
}

Picture Snapshot(HDC dc)
{
    Picture pic;
    DeviceContext* d = DCOf(dc);
    if (!d) return pic;
    pic.width = d->Width();
    pic.height = d->Height();
    // The rectangle is given relative to the device origin, so the origin is subtracted to cover
    // the whole surface. With the origin at (10, 5) and a 100 x 50 surface it is (-10, -5, 90,
    // 45).
    TRect all{-d->deviceOrigin.X, -d->deviceOrigin.Y, pic.width - d->deviceOrigin.X, pic.height - d->deviceOrigin.Y};
    d->ReadPixels(all, pic.px);
    for (uint32_t& p : pic.px) p &= 0xFFFFFF;
    return pic;
}

bool WritePng(const Picture& pic, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns non-zero, so
    // failed allocation and later write errors share one cleanup. The null tests come first
    // because png_jmpbuf needs a valid png. An empty picture ends here too, as libpng refuses a
    // zero width or height.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(pic.width), png_uint_32(pic.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(pic.width) * 3);
    for (Integer y = 0; y < pic.height; ++y) {
        for (Integer x = 0; x < pic.width; ++x) {
            uint32_t p = pic.At(x, y);
            // PNG wants red first: 0xFF8000 becomes the bytes FF, 80, 00.
            row[size_t(x) * 3] = png_byte(p >> 16);
            row[size_t(x) * 3 + 1] = png_byte(p >> 8);
            row[size_t(x) * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

bool ReadPng(const std::string& path, Picture& pic)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // The format must be chosen between the two read calls. It makes libpng convert whatever the
    // file holds to three bytes a pixel, which both the buffer size and the unpacking loop rely
    // on.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The caller's picture is first touched here, so a failed read leaves it as it was.
    pic.width = Integer(image.width);
    pic.height = Integer(image.height);
    pic.px.resize(size_t(pic.width) * size_t(pic.height));
    for (size_t i = 0; i < pic.px.size(); ++i)
        pic.px[i] = (uint32_t(buf[i * 3]) << 16) | (uint32_t(buf[i * 3 + 1]) << 8) | buf[i * 3 + 2];
    return true;
}

std::string ToAscii(const Picture& pic, const Legend& legend, TRect area)
{
    // An all-zero rectangle is the default argument and stands for the whole picture.
    if (area.Right == 0 && area.Bottom == 0 && area.Left == 0 && area.Top == 0)
        area = {0, 0, pic.width, pic.height};
    std::string out;
    for (Integer y = area.Top; y < area.Bottom; ++y) {
        for (Integer x = area.Left; x < area.Right; ++x) {
            char c = '?';
            // An area may reach past the picture; the pixels outside it come out as '?'. The test
            // also guards ColorAt, which does no range check.
            if (x >= 0 && y >= 0 && x < pic.width && y < pic.height) {
                COLORREF v = pic.ColorAt(x, y);
                for (const auto& [ch, col] : legend)
                    if (col == v) { c = ch; break; }
            }
            out += c;
        }
        out += '\n';
    }
    return out;
}

Picture FromAscii(const std::string& rows, const Legend& legend)
{
    std::vector<std::string> lines;
    std::stringstream ss(rows);
    // Empty lines are skipped, so a table may start with a newline without gaining a row.
    for (std::string line; std::getline(ss, line);)
        if (!line.empty()) lines.push_back(line);
    Picture pic;
    pic.height = Integer(lines.size());
    pic.width = lines.empty() ? 0 : Integer(lines[0].size());
    pic.px.assign(size_t(pic.width) * size_t(pic.height), 0);
    // The first row sets the width: longer rows are cut, and the missing end of shorter ones stays
    // 0, black, as do characters not in the legend. "rg\nb\n" gives 2 x 2 with (1, 1) black. If a
    // character is listed twice, the last entry wins.
    for (Integer y = 0; y < pic.height; ++y)
        for (Integer x = 0; x < pic.width && x < Integer(lines[size_t(y)].size()); ++x)
            for (const auto& [ch, col] : legend)
                if (ch == lines[size_t(y)][size_t(x)]) pic.px[size_t(y) * pic.width + x] = ToPixel(col);
    return pic;
}

std::string FailureOutputDir()
{
#ifdef TALO_PICTURE_OUTPUT_DIR
    return TALO_PICTURE_OUTPUT_DIR;
#else
    return std::filesystem::temp_directory_path().string() + "/picture-failures";
#endif
}

::testing::AssertionResult MatchesReference(const Picture& actual, const std::string& referencePath,
                                            const CompareOptions& options)
{
    namespace fs = std::filesystem;
    const char* update = std::getenv("TALO_UPDATE_PICTURES");
    // Unset, empty or starting with '0' means compare; any other value rewrites the reference and
    // passes without comparing.
    if (update && *update && *update != '0') {
        fs::create_directories(fs::path(referencePath).parent_path());
        if (!WritePng(actual, referencePath))
            return ::testing::AssertionFailure() << "cannot write reference " << referencePath;
        return ::testing::AssertionSuccess() << "reference rewritten: " << referencePath;
    }
    Picture ref;
    std::ostringstream why;
    Integer different = 0;
    Picture diff;
    if (!ReadPng(referencePath, ref)) {
        why << "reference picture " << referencePath << " is missing or unreadable";
        // -1 marks pictures that cannot be compared pixel by pixel. It fails both pass conditions
        // below, so no allowance for different pixels can excuse it.
        different = -1;
    } else if (ref.width != actual.width || ref.height != actual.height) {
        why << "size " << actual.width << "x" << actual.height << " differs from the reference's "
            << ref.width << "x" << ref.height;
        different = -1;
    } else {
        diff.width = actual.width;
        diff.height = actual.height;
        diff.px.assign(actual.px.size(), 0xFFFFFF);
        TRect first{};
        for (Integer y = 0; y < actual.height; ++y)
            for (Integer x = 0; x < actual.width; ++x) {
                bool masked = false;
                for (const TRect& m : options.masks)
                    if (x >= m.Left && x < m.Right && y >= m.Top && y < m.Bottom) masked = true;
                // Masked pixels are grey in the difference picture and are not counted.
                if (masked) { diff.px[size_t(y) * diff.width + x] = 0xC0C0C0; continue; }
                uint32_t a = actual.At(x, y), b = ref.At(x, y);
                Integer worst = 0;
                // The channel that differs most decides: 0x102030 against 0x122130 gives 2, which
                // passes with a tolerance of 2 and fails with 1.
                for (int s = 0; s < 24; s += 8)
                    worst = Max(worst, std::abs(Integer((a >> s) & 0xFF) - Integer((b >> s) & 0xFF)));
                if (worst > options.tolerance) {
                    if (different == 0) first = {x, y, 0, 0};
                    ++different;
                    diff.px[size_t(y) * diff.width + x] = 0xFF0000;
                }
            }
        if (different > options.maxDifferentPixels)
            why << different << " pixels differ from " << referencePath << ", first at (" << first.Left << ","
                << first.Top << ")";
    }
    if (different == 0 || (different > 0 && different <= options.maxDifferentPixels))
        return ::testing::AssertionSuccess();
    fs::path dir = FailureOutputDir();
    fs::create_directories(dir);
    // Only the file name of the reference is kept, so references of the same name in different
    // folders share these output files.
    std::string stem = fs::path(referencePath).stem().string();
    std::string actualPath = (dir / (stem + ".actual.png")).string();
    WritePng(actual, actualPath);
    why << "; actual picture: " << actualPath;
    // There is no difference picture when the reference was unreadable or had another size.
    if (!diff.px.empty()) {
        std::string diffPath = (dir / (stem + ".diff.png")).string();
        WritePng(diff, diffPath);
        why << ", differences: " << diffPath;
    }
    why << " (TALO_UPDATE_PICTURES=1 rewrites the reference)";
    return ::testing::AssertionFailure() << why.str();
}

} // namespace plat::test

/*
 * Builds the catalogue of crafted pictures that both programs are tested against. One good 4 x 4
 * PNG, carrying a Software text and a deflated recipe, is made first, and most bad PNGs are
 * derived from it by cutting it, flipping a bit in a chunk, or splicing chunks around its 33-byte
 * signature-and-header prefix. GIFs are built byte by byte from a 13-byte head. Each entry pairs
 * its bytes with the refusal Reason expected, and with the number, detail and action the verdict
 * must carry. Entries appear in call order: the two accepted pictures, then chunk and GIF cases,
 * then text cases.
 */
#include "support/crafted_pictures.h"

#include <algorithm>

#include "picture/gif_text_extension.h"
#include "picture/gif_text_walk.h"

namespace plant::testing {
namespace {

// A GIF's frame of one pixel, its data a single empty sub-block after the LZW code size.
void AppendGifFrame(Bytes& gif, unsigned char codeSize = 2) {
  // An image descriptor: separator, left and top of 0, width and height of 1 (little-endian),
  // flags 0 so no local colour table, then the LZW code size and a zero-length sub-block.
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, codeSize, 0});
}

// The program's text extension holding `data` (keyword, NUL, text) in sub-blocks of 255 bytes.
void AppendGifText(Bytes& gif, const std::string& data) {
  // 0x21 0xFF opens an application extension; the next byte is the length of the identifier that
  // follows.
  gif.insert(gif.end(), {0x21, 0xFF, static_cast<unsigned char>(kGifTextApplication.size())});
  gif.insert(gif.end(), kGifTextApplication.begin(), kGifTextApplication.end());
  // Each sub-block is a length byte and up to 255 bytes of data: 600 bytes of data give blocks of
  // 255, 255 and 90, and empty data gives none at all.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t part = std::min<std::size_t>(255, data.size() - at);
    gif.push_back(static_cast<unsigned char>(part));
    gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + part));
  }
  // A sub-block of length 0 ends the extension.
  gif.push_back(0);
}

// GIFs that break the rules their blocks are read by, or a limit.
void AddGifPictures(std::vector<CraftedPicture>& pictures, const Bytes& gifHead) {
  Bytes manyFrames = gifHead, cutBlock = gifHead, longKeyword = gifHead, wideCode = gifHead;
  // The loop runs from 0 to kMostGifFrames inclusive, one frame past the limit, and the verdict
  // must name the limit itself.
  for (long long frame = 0; frame <= kMostGifFrames; ++frame) AppendGifFrame(manyFrames);
  manyFrames.push_back(0x3B);
  AppendGifText(cutBlock, TextData(std::string(kRecipeKeyword), kEmptyRecipe));
  // No trailer is added, so this drops the final 0 and nine bytes of text, leaving a sub-block
  // that promises more than the file holds.
  cutBlock.resize(cutBlock.size() - 10);  // within the text's last sub-block
  AppendGifText(longKeyword, TextData(std::string(80, 'k'), "x"));
  longKeyword.push_back(0x3B);
  AppendGifFrame(wideCode, 12);
  wideCode.push_back(0x3B);
  pictures.emplace_back("gif-too-many-frames", manyFrames, Reason::kTooManyFrames, kMostGifFrames);
  pictures.emplace_back("gif-sub-block-cut-short", cutBlock, Reason::kEndsEarly);
  pictures.emplace_back("gif-keyword-of-80", longKeyword, Reason::kTextWithoutKeyword, 0, "PLANTTXT");
  pictures.emplace_back("gif-lzw-code-of-12-bits", wideCode, Reason::kLzwCodeSize, 12);
}

// Pictures that break the rules of chunks, made from a good one.
void AddChunkPictures(std::vector<CraftedPicture>& pictures, const Bytes& good) {
  const std::size_t idat = First(good, "IDAT").offset, iend = First(good, "IEND").offset;
  // Offset 33 is the 8-byte signature plus the header chunk's length, type, 13 data bytes and
  // checksum, so the real header is replaced by one of `length` bytes.
  const auto withHeader = [&](std::size_t length) {
    Bytes png = Cut(good, 8);
    AppendChunk(png, "IHDR", std::string(length, '\x01'));
    png.insert(png.end(), good.begin() + 33, good.end());  // all after the real header
    return png;
  };
  // textFirst puts a tEXt between the signature and the real header; secondHeader repeats
  // everything after the signature, giving two headers; tooLong ends just before the image data.
  Bytes textFirst = Cut(good, 8), secondHeader = Cut(good, 33), tooLong = Cut(good, idat);
  AppendChunk(textFirst, "tEXt", TextData("Title", "first"));
  textFirst.insert(textFirst.end(), good.begin() + 8, good.end());
  secondHeader.insert(secondHeader.end(), good.begin() + 8, good.end());
  // Read big-endian, 0x80000000 is 2^31, one past the largest chunk length PNG allows; the 100
  // zero bytes that follow stand in for no real data.
  tooLong.insert(tooLong.end(), {0x80, 0, 0, 0, 'I', 'D', 'A', 'T'});
  tooLong.resize(tooLong.size() + 100);
  pictures.emplace_back("empty", Bytes{}, Reason::kEmpty);
  pictures.emplace_back("not-a-png", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, Reason::kNotPng);
  // Five bytes end inside the 8-byte signature.
  pictures.emplace_back("cut-in-the-signature", Cut(good, 5), Reason::kEndsEarly);
  // GIFs, which both programs read too: a growth carries its recipe in extensions of its own.
  const Bytes gifHead = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
  Bytes gifCut = gifHead, gifEmpty = gifHead, gifUnknown = gifHead, gifEmptyExtension = gifHead;
  // Nine bytes end inside the logical screen descriptor, after the six-byte signature.
  gifCut.resize(9);
  // A trailer straight after the head is a well-formed GIF with nothing in it, so it reaches the
  // replay step and fails there for lack of a recipe.
  gifEmpty.push_back(0x3B);
  // 0x42 is neither an extension, an image nor a trailer; the verdict must name that byte.
  gifUnknown.push_back(0x42);
  gifEmptyExtension.insert(gifEmptyExtension.end(), {0x21, 0xFF, 0, 0x3B});  // an application extension of no blocks
  pictures.emplace_back("gif-cut-short", gifCut, Reason::kEndsEarly);
  pictures.emplace_back("gif-without-recipe", gifEmpty, Reason::kNoRecipe, 0, "", Action::kReplayPicture);
  pictures.emplace_back("gif-unknown-block", gifUnknown, Reason::kUnknownBlock, 0x42);
  pictures.emplace_back("gif-empty-extension", gifEmptyExtension, Reason::kNoRecipe, 0, "", Action::kReplayPicture);
  AddGifPictures(pictures, gifHead);
  // Fifteen bytes into the IDAT chunk is past its length and type and into its data.
  pictures.emplace_back("cut-in-the-image", Cut(good, idat + 15), Reason::kEndsEarly);
  pictures.emplace_back("no-end-chunk", Cut(good, iend), Reason::kEndsEarly);
  // The last four bytes are the IEND checksum.
  pictures.emplace_back("end-checksum-cut-off", Cut(good, good.size() - 4), Reason::kEndsEarly);
  // Damaged flips bit 0x20 of the byte at offset + 8 + intoData; for IEND, which has no data, that
  // byte is the first of its checksum.
  pictures.emplace_back("header-checksum", Damaged(good, "IHDR"), Reason::kChunkChecksumFails, 0, "IHDR");
  pictures.emplace_back("palette-checksum", Damaged(good, "PLTE"), Reason::kChunkChecksumFails, 0, "PLTE");
  pictures.emplace_back("image-checksum", Damaged(good, "IDAT", 3), Reason::kChunkChecksumFails, 0, "IDAT");
  pictures.emplace_back("end-checksum", Damaged(good, "IEND"), Reason::kChunkChecksumFails, 0, "IEND");
  pictures.emplace_back("recipe-checksum", Damaged(good, "zTXt", 2), Reason::kChunkChecksumFails, 0, "zTXt");
  // An empty chunk whose checksum reads 0: zlib's CRC of no bytes at all is 0, and must not be taken for it.
  Bytes emptyText = Cut(good, idat);
  emptyText.insert(emptyText.end(), {0, 0, 0, 0, 't', 'E', 'X', 't', 0, 0, 0, 0});
  emptyText.insert(emptyText.end(), good.begin() + static_cast<std::ptrdiff_t>(idat), good.end());
  pictures.emplace_back("empty-text-of-checksum-0", emptyText, Reason::kChunkChecksumFails, 0, "tEXt");
  pictures.emplace_back("header-of-0-bytes", withHeader(0), Reason::kHeaderWrongLength);
  // Fourteen is one byte more than the 13 a header holds, and the verdict must name it.
  pictures.emplace_back("header-of-14-bytes", withHeader(14), Reason::kHeaderWrongLength, 14);
  pictures.emplace_back("second-header", secondHeader, Reason::kHeaderNotFirst);
  pictures.emplace_back("text-before-the-header", textFirst, Reason::kHeaderNotFirst);
  pictures.emplace_back("chunk-past-2-GiB", tooLong, Reason::kChunkTooLong, 0, "IDAT");
  // A text chunk claiming 64 MiB in a file that ends at once: nothing near that much is held.
  Bytes claimsMuch = Cut(good, idat);
  // 0x04000000 big-endian is 64 MiB, yet only "Title" and its NUL follow, with no checksum, so the
  // file ends early.
  claimsMuch.insert(claimsMuch.end(), {0x04, 0, 0, 0, 't', 'E', 'X', 't', 'T', 'i', 't', 'l', 'e', 0});
  pictures.emplace_back("text-claiming-64-MiB", claimsMuch, Reason::kEndsEarly);
}

// Pictures whose texts break their rules or limits, or whose recipe cannot be trusted.
void AddTextPictures(std::vector<CraftedPicture>& pictures, const std::string& recipe) {
  // The good recipe chunk comes first, so only the second chunk can be at fault.
  const auto withText = [&](const std::string& type, const std::string& data) {
    return PictureWith({{"zTXt", recipe}, {type, data}});
  };
  // 9,999 tEXt chunks plus the recipe make exactly 10,000 texts and are read; the one added below
  // makes 10,001, refused with the limit of 10,000.
  std::vector<std::pair<std::string, std::string>> many(9999, {"tEXt", TextData("Comment", "x")});
  many.emplace_back("zTXt", recipe);
  pictures.emplace_back("ten-thousand-texts", PictureWith(many), std::nullopt);
  many.emplace_back("tEXt", TextData("Comment", "one more"));
  pictures.emplace_back("ten-thousand-and-one-texts", PictureWith(many), Reason::kTooManyChunks, 10'000);
  // A run of zeros deflates to a few bytes yet inflates to 100 bytes past the limit.
  const std::string bomb = Deflated(std::string(kMostPictureTextBytes + 100, '\0'));  // just past the limit
  const std::string keyword(kRecipeKeyword);
  const long long most = static_cast<long long>(kMostPictureTextBytes);
  pictures.emplace_back("text-without-keyword", withText("tEXt", "no keyword"), Reason::kTextWithoutKeyword, 0, "tEXt");
  pictures.emplace_back("keyword-of-80", withText("tEXt", TextData(std::string(80, 'k'), "x")),
                        Reason::kTextWithoutKeyword, 0, "tEXt");
  // After the keyword: compression flag 2, method 0, empty language and translated keyword, then
  // "x"; flag 2 is neither of the two values defined.
  pictures.emplace_back("international-flag-2", withText("iTXt", TextData("Title", std::string("\2\0\0\0x", 5))),
                        Reason::kTextUnknownCompression, 0, "iTXt");
  pictures.emplace_back("compressed-method-1",
                        withText("zTXt", TextData("Title", std::string(1, '\1').append(Deflated("x")))),
                        Reason::kTextUnknownCompression, 0, "zTXt");
  // The language tag "lang" has no NUL after it, so the chunk ends before the translated keyword.
  pictures.emplace_back("international-cut-short", withText("iTXt", TextData("Title", std::string("\0\0lang", 6))),
                        Reason::kTextCutShort, 0, "iTXt");
  pictures.emplace_back("incomplete-code", withText("zTXt", CompressedData("Comment", IncompleteCodeStream())),
                        Reason::kTextDoesNotInflate, 0, "zTXt");
  pictures.emplace_back("other-text-not-deflated", withText("zTXt", CompressedData("Comment", "not deflated")),
                        Reason::kTextDoesNotInflate, 0, "zTXt");
  pictures.emplace_back("recipe-not-deflated", PictureWith({{"zTXt", CompressedData(keyword, "not deflated")}}),
                        Reason::kTextDoesNotInflate, 0, "zTXt");
  // A complete stream of "x" followed by one stray byte "!".
  pictures.emplace_back("bytes-after-a-stream",
                        withText("iTXt", TextData("Title", std::string("\1\0\0\0", 4) + Deflated("x") + "!")),
                        Reason::kTextDoesNotInflate, 0, "iTXt");
  pictures.emplace_back("recipe-inflating-just-too-far", PictureWith({{"zTXt", CompressedData(keyword, bomb)}}),
                        Reason::kTooMuchText, most);
  pictures.emplace_back("other-text-inflating-just-too-far", withText("zTXt", CompressedData("Comment", bomb)),
                        Reason::kTooMuchText, most);
  // The empty recipe is stored under "Comment" instead of the recipe keyword, so no recipe is
  // found.
  pictures.emplace_back("no-recipe", PictureWith({{"tEXt", TextData("Comment", kEmptyRecipe)}}), Reason::kNoRecipe, 0,
                        "", Action::kReplayPicture);
  // The two recipes differ only by a final newline.
  pictures.emplace_back("two-recipes-that-differ",
                        PictureWith({{"zTXt", recipe}, {"tEXt", TextData(keyword, kEmptyRecipe + "\n")}}),
                        Reason::kDamagedRecipe, 0, "", Action::kReplayPicture);
  // A few bytes asking for endless drawing are refused before any of it.
  std::string manyPresses = kEmptyRecipe;
  for (int i = 0; i < 100'000; ++i) manyPresses += "press 1 failed 0\n";
  // 9007199254740992 is 2^53; together with 1e+300 presses, these ask for far more drawing than
  // can be done.
  pictures.emplace_back("recipe-of-endless-crowns",
                        PictureWith({{"tEXt", TextData(keyword, kEmptyRecipe + "press 1e+300 drawn\nclock 43200.25*9007199254740992\n")}}),
                        Reason::kDamagedRecipe, 0, "", Action::kReplayPicture);
  pictures.emplace_back("recipe-of-100000-presses", PictureWith({{"zTXt", CompressedData(keyword, Deflated(manyPresses))}}),
                        Reason::kDamagedRecipe, 0, "", Action::kReplayPicture);
  pictures.emplace_back("recipe-that-does-not-parse",
                        PictureWith({{"tEXt", TextData(keyword, "plant recipe 1\ncanvas 0x0 scale 1\n")}}),
                        Reason::kDamagedRecipe, 0, "", Action::kReplayPicture);
}

}  // namespace

std::vector<CraftedPicture> CraftedPictures() {
  // Built once and passed on, so every text picture carries the same good recipe chunk.
  const std::string recipe = CompressedData(std::string(kRecipeKeyword), Deflated(kEmptyRecipe));
  const Bytes good = PictureWith({{"tEXt", TextData("Software", "plant-render")}, {"zTXt", recipe}});
  // Bytes after IEND are still accepted.
  Bytes afterEnd = good;
  afterEnd.insert(afterEnd.end(), {'j', 'u', 'n', 'k'});
  std::vector<CraftedPicture> pictures;
  pictures.emplace_back("good", good, std::nullopt);
  pictures.emplace_back("bytes-after-the-end", afterEnd, std::nullopt);
  AddChunkPictures(pictures, good);
  AddTextPictures(pictures, recipe);
  return pictures;
}

}  // namespace plant::testing

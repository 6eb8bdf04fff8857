// Writes the sample hand pointer: a 32 x 32 Windows cursor file (.CUR) with
// one 32-bit image, its AND mask, and the hot spot on the tip of the finger.
//
//   make_cursor OUTPUT
//
// Plain C++ so that it builds wherever the program does.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int kSize = 32;
constexpr int kHotX = 5;
constexpr int kHotY = 0;

// 'X' outline, '.' fill, anything else transparent; rows top down.
// clang-format off
const std::array<const char*, 22> kHand = {
    "     XX",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..X",
    "    X..XXX",
    "    X..X..XXX",
    "    X..X..X..X",
    "    X..X..X..XXX",
    "    X..X..X..X..X",
    " XX X..X..X..X..X",
    "X..XX..X..X..X..X",
    "X...X...........X",
    " X..............X",
    "  X.............X",
    "   X............X",
    "    X...........X",
    "    X...........X",
    "     X.........X",
    "     X.........X",
    "     X.........X",
    "     XXXXXXXXXXX",
};
// clang-format on

char cell(int x, int y)
{
    if (y >= int(kHand.size()))
        return ' ';
    const std::string row = kHand[size_t(y)];
    return x < int(row.size()) ? row[size_t(x)] : ' ';
}

void put16(std::vector<uint8_t>& out, unsigned value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

std::vector<uint8_t> cursorFile()
{
    constexpr uint32_t kHeaderBytes = 40;
    constexpr uint32_t kColourBytes = kSize * kSize * 4;
    constexpr uint32_t kMaskBytes = kSize * (kSize / 8); // 32 pixels: no row padding
    constexpr uint32_t kImageBytes = kHeaderBytes + kColourBytes + kMaskBytes;

    std::vector<uint8_t> out;
    // The directory: type 2 (cursor), one image; a cursor entry keeps the
    // hot spot where an icon keeps its planes and bit count.
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    out.insert(out.end(), {kSize, kSize, 0, 0});
    put16(out, kHotX);
    put16(out, kHotY);
    put32(out, kImageBytes);
    put32(out, uint32_t(out.size() + 4));

    // The bitmap header; the height counts the colour image and the mask.
    put32(out, kHeaderBytes);
    put32(out, kSize);
    put32(out, kSize * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, kColourBytes + kMaskBytes);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);

    // Rows bottom up, in blue, green, red, alpha.
    for (int y = kSize - 1; y >= 0; --y)
        for (int x = 0; x < kSize; ++x) {
            const char c = cell(x, y);
            const uint8_t grey = c == '.' ? 0xff : 0x00;
            const uint8_t alpha = c == 'X' || c == '.' ? 0xff : 0x00;
            out.insert(out.end(), {grey, grey, grey, alpha});
        }
    // The AND mask: a set bit lets the screen show through.
    for (int y = kSize - 1; y >= 0; --y)
        for (int byte = 0; byte < kSize / 8; ++byte) {
            uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const char c = cell(byte * 8 + bit, y);
                if (c != 'X' && c != '.')
                    bits |= uint8_t(0x80 >> bit);
            }
            out.push_back(bits);
        }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_cursor OUTPUT\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = cursorFile();
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "make_cursor: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

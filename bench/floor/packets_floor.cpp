// The floor for `pellidor-cli packets`: reads a TXT image and writes the same listing (the range
// erase, then every program packet in sending order, two upper-case digits a byte separated by
// blanks, one packet a line) with plain C++ and zlib only, in constant memory: the file is read in
// chunks and the listing written as it is made. It checks nothing; it is what the listing costs
// when nothing else is done. The erase comes first and needs the image's end, so the file is read
// twice, as any program that keeps neither the file nor the listing must: first only the address
// lines and the length of each data line (nothing decoded), then one pass over the lines that
// decodes, frames and prints. bench/packets-vs-floor.sh compares the two programs.
//
// Usage: packets-floor IMAGE   (the listing goes to stdout)
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr auto kHexValue = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i)
        values['a' + i] = values['A' + i] = static_cast<int8_t>(10 + i);
    return values;
}();

constexpr auto kHexText = [] {
    std::array<char, 4 * 256> text{};
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
        text[4 * i] = digits[i >> 4];
        text[4 * i + 1] = digits[i & 15];
        text[4 * i + 2] = ' ';
    }
    return text;
}();

uint32_t hexNumber(const char* begin, const char* end)
{
    uint32_t value = 0;
    for (; begin < end && kHexValue[static_cast<uint8_t>(*begin)] >= 0; ++begin)
        value = value * 16 + static_cast<uint32_t>(kHexValue[static_cast<uint8_t>(*begin)]);
    return value;
}

// A data line's bytes; a line of fewer than 16 bytes is filled with 0xFF to 16.
size_t lineBytes(const char* begin, const char* end, uint8_t* out)
{
    size_t count = 0;
    for (const char* p = begin; p + 1 < end; ++p) {
        if (kHexValue[static_cast<uint8_t>(*p)] < 0)
            continue;
        out[count++] = static_cast<uint8_t>(kHexValue[static_cast<uint8_t>(p[0])] * 16 + kHexValue[static_cast<uint8_t>(p[1])]);
        ++p;
    }
    for (; count < 16; ++count)
        out[count] = 0xFF;
    return count;
}

// How many bytes a data line holds by its length alone: two digits and a blank each.
size_t lineLength(const char* begin, const char* end)
{
    const size_t count = static_cast<size_t>(end - begin + 1) / 3;
    return count < 16 ? 16 : count;
}

// Hands each line of the file to `line` (without its line break), reading it in chunks.
template <class Line>
void forEachLine(std::FILE* file, Line line)
{
    std::vector<char> buffer(256 * 1024);
    size_t held = 0;
    for (;;) {
        const size_t got = std::fread(buffer.data() + held, 1, buffer.size() - held, file);
        held += got;
        const char* p = buffer.data();
        const char* const end = p + held;
        for (;;) {
            const char* stop = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!stop) {
                if (got == 0 && p < end)
                    line(p, end);
                break;
            }
            line(p, stop > p && stop[-1] == '\r' ? stop - 1 : stop);
            p = stop + 1;
        }
        if (got == 0)
            return;
        held = static_cast<size_t>(end - p);
        std::memmove(buffer.data(), p, held);
        if (held == buffer.size())
            buffer.resize(2 * buffer.size());
    }
}

// The listing, formatted into one buffer and written whenever it fills.
class Listing {
public:
    void packet(uint8_t command, const uint8_t* payload, size_t size)
    {
        uint8_t packet[8 + 4 + 128];
        const size_t length = size + 1;
        packet[0] = 0x80;
        packet[1] = static_cast<uint8_t>(length);
        packet[2] = static_cast<uint8_t>(length >> 8);
        packet[3] = command;
        std::memcpy(packet + 4, payload, size);
        const uint32_t crc = ~static_cast<uint32_t>(crc32(0, packet + 3, static_cast<uInt>(length)));
        for (int i = 0; i < 4; ++i)
            packet[4 + size + i] = static_cast<uint8_t>(crc >> (8 * i));
        const size_t total = size + 8;
        if (used_ + 3 * total + 1 > sizeof text_)
            flush();
        for (size_t i = 0; i < total; ++i)
            std::memcpy(text_ + used_ + 3 * i, &kHexText[4 * packet[i]], 4);
        used_ += 3 * total;
        text_[used_ - 1] = '\n';
    }
    void flush()
    {
        std::fwrite(text_, 1, used_, stdout);
        used_ = 0;
    }

private:
    char text_[64 * 1024];
    size_t used_ = 0;
};

void putAddress(uint8_t* to, uint32_t address)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(address >> (8 * i));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: packets-floor IMAGE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    static Listing listing;

    // The end: the address lines and each data line's length.
    uint32_t start = 0, next = 0, highest = 0;
    int line = 0;
    forEachLine(file, [&](const char* p, const char* lineEnd) {
        if (++line == 1)
            start = highest = next = hexNumber(p + 1, lineEnd);
        else if (p < lineEnd && *p == '@')
            next = hexNumber(p + 1, lineEnd);
        else if (p == lineEnd || *p != 'q')
            next += static_cast<uint32_t>(lineLength(p, lineEnd));
        if (next > highest)
            highest = next;
    });
    uint8_t erase[8];
    putAddress(erase, start);
    putAddress(erase + 4, highest);
    listing.packet(0x23, erase, 8);

    // The packets, as the lines come.
    std::rewind(file);
    uint8_t segment[4 + 128 + 16];
    size_t count = 0;  // data bytes in the open segment
    uint32_t segmentAddress = 0;
    uint8_t first[4 + 128];
    size_t firstSize = 0;
    line = 0;
    next = 0;
    const auto close = [&] {
        putAddress(segment, segmentAddress);
        listing.packet(0x20, segment, 4 + count);
        count = 0;
    };
    forEachLine(file, [&](const char* p, const char* lineEnd) {
        ++line;
        if (p < lineEnd && *p == '@') {
            const uint32_t address = hexNumber(p + 1, lineEnd);
            if (line == 1) {
                next = address;
            } else {
                if (count > 0)
                    close();
                segmentAddress = next = address;
            }
        } else if (p == lineEnd || *p != 'q') {
            uint8_t bytes[64];
            const size_t n = lineBytes(p, lineEnd, bytes);
            if (line == 2) {
                std::memcpy(first + 4, bytes, n);
                firstSize = n;
                segmentAddress = start + static_cast<uint32_t>(n);
            } else {
                if (count + n > 128) {
                    close();
                    segmentAddress = next;
                }
                std::memcpy(segment + 4 + count, bytes, n);
                count += n;
            }
            next += static_cast<uint32_t>(n);
        }
    });
    std::fclose(file);
    close();
    putAddress(first, start);
    listing.packet(0x20, first, 4 + firstSize);
    listing.flush();
    return std::fflush(stdout) == 0 ? 0 : 1;
}
